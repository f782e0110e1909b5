/*
 * Builds the print dialog for one message table and turns its state into a ReportRequest for
 * ReportWindow. Four radio buttons choose the filter, and the Sent table gets an extra box to
 * narrow the rows to one channel. A contact is set through chooseContact alone, which keeps its
 * id, its number and the text on screen in step. onPrint refuses an interval without valid dates
 * and a contact filter without a contact, then copies the state into a MessageFilter, so the
 * worker thread never touches the window's fields.
 */
#include "reports/windows/message_report_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "compose/sent.h"
#include "database/modem_choice.h"
#include "utility/vum.h"

namespace tavo::zeb {
namespace {

QString titleOf(MessageTable t) {
    switch (t) {
        case MessageTable::Inbox: return QStringLiteral("Cetak Inbox");
        case MessageTable::Sent: return QStringLiteral("Cetak Sent");
        case MessageTable::Spam: return QStringLiteral("Cetak SPAM");
    }
    return {};
}

// Ties the label to its input and names the input after it, without the colon: "Dari : " gives the
// accessible name "Dari".
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(captionName(text).remove(u':').trimmed());
    return l;
}

}  // namespace

// selectedId arrives as text: " 42 " becomes 42, while empty or non-numeric text becomes 0.
MessageReportWindow::MessageReportWindow(MessageTable table, const QString& selectedId, QWidget* parent)
    : ReportWindow(titleOf(table), parent), table_(table), selectedId_(selectedId.trimmed().toLongLong()) {
    // The object name is the title without its space, for example "CetakInbox".
    setObjectName(titleOf(table).remove(u' '));

    auto* filterBox = new QGroupBox(QStringLiteral(" Filter : "), this);
    all_ = new QRadioButton(QStringLiteral(" Cetak Semua"), filterBox);
    interval_ = new QRadioButton(QStringLiteral(" Interval Tanggal"), filterBox);
    byContact_ = new QRadioButton(QStringLiteral(" Kontak Tertentu"), filterBox);
    selected_ = new QRadioButton(QStringLiteral(" SMS yang dipilih"), filterBox);
    auto* filters = new QButtonGroup(this);
    for (QRadioButton* r : {all_, interval_, byContact_, selected_}) {
        r->setAccessibleName(captionName(r->text()));
        filters->addButton(r);
    }
    all_->setChecked(true);

    from_ = dateEntry(QStringLiteral("Format : DD-MM-YYYY\r\nContoh : 01-12-2013"));
    to_ = dateEntry(QStringLiteral("Format : DD-MM-YYYY\r\nContoh : 31-12-2013"));
    contact_ = new QLineEdit(filterBox);
    // The field only displays the contact. If it could be typed into, its text could differ from
    // the id and number that onPrint uses.
    contact_->setReadOnly(true);
    contact_->setMaxLength(60);
    contact_->setAccessibleName(QStringLiteral("Kontak"));
    search_ = new QPushButton(QStringLiteral("Cari Kontak"), filterBox);
    search_->setAccessibleName(QStringLiteral("Cari Kontak"));
    search_->setAutoDefault(true);

    auto* grid = new QGridLayout(filterBox);
    grid->addWidget(all_, 0, 0, 1, 4);
    grid->addWidget(interval_, 1, 0, 1, 4);
    grid->addWidget(buddyLabel(QStringLiteral("Dari : "), from_, filterBox), 2, 0);
    grid->addWidget(from_, 2, 1);
    auto* until = new QLabel(QStringLiteral("s/d "), filterBox);
    until->setBuddy(to_);
    to_->setAccessibleName(QStringLiteral("s/d"));
    grid->addWidget(until, 2, 2);
    grid->addWidget(to_, 2, 3);
    grid->addWidget(byContact_, 3, 0, 1, 4);
    grid->addWidget(contact_, 4, 0, 1, 3);
    grid->addWidget(search_, 4, 3);
    grid->addWidget(selected_, 5, 0, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filterBox);

    // For the other tables oneChannel_, allChannels_ and channels_ stay null, so later code tests
    // channels_ before using them.
    if (table_ == MessageTable::Sent) {
        auto* channelBox = new QGroupBox(QStringLiteral(" Filter Modem : "), this);
        oneChannel_ = new QRadioButton(QStringLiteral(" Modem tertentu"), channelBox);
        allChannels_ = new QRadioButton(QStringLiteral(" Semua modem"), channelBox);
        auto* group = new QButtonGroup(this);
        for (QRadioButton* r : {oneChannel_, allChannels_}) {
            r->setAccessibleName(captionName(r->text()));
            group->addButton(r);
        }
        allChannels_->setChecked(true);
        channels_ = new QComboBox(channelBox);
        channels_->addItems(SET_LIST_MODEM(1).split(u'|', Qt::SkipEmptyParts));
        channels_->setCurrentIndex(-1);
        channels_->setAccessibleName(QStringLiteral("Modem"));
        // The activated signal comes from the user's pick and not from an index set in code, so
        // channel_ stays 0 until then. Picking "Modem 3" stores 3.
        connect(channels_, &QComboBox::activated, this, [this](int i) { channel_ = channelOfEntry(channels_->itemText(i)); });
        auto* row = new QHBoxLayout(channelBox);
        row->addWidget(oneChannel_);
        row->addWidget(allChannels_);
        row->addWidget(channels_, 1);
        layout->addWidget(channelBox);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);

    connect(filters, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on) applyEnabling();
    });
    connect(search_, &QPushButton::clicked, this, &MessageReportWindow::searchContact);
    // all_ was checked before the signal was connected, so the first state is applied here.
    applyEnabling();
    all_->setFocus();
}

QRadioButton* MessageReportWindow::filterOption(char f) const {
    switch (f) {
        case 'V': return interval_;
        case 'K': return byContact_;
        case 'P': return selected_;
        default: return all_;
    }
}

char MessageReportWindow::filter() const {
    if (interval_->isChecked()) return 'V';
    if (byContact_->isChecked()) return 'K';
    if (selected_->isChecked()) return 'P';
    return 'S';
}

void MessageReportWindow::applyEnabling() {
    const char f = filter();
    // For 'P' the date fields and the search button keep the state the previous filter gave them;
    // only the channel controls are switched off.
    if (f != 'P') {
        from_->setEnabled(f == 'V');
        to_->setEnabled(f == 'V');
        search_->setEnabled(f == 'K');
    }
    if (channels_) {
        oneChannel_->setEnabled(f != 'P');
        allChannels_->setEnabled(f != 'P');
        channels_->setEnabled(f != 'P');
    }
}

// Clears the old contact first, so an id of 0 leaves none chosen. Otherwise the number is kept for
// the filter and the field shows number and name: "0812" and "Budi" give "0812 Budi", cut to 60
// characters. The cut affects the display only, not contactNumber_.
void MessageReportWindow::chooseContact(qint64 id) {
    contactId_ = 0;
    contactNumber_.clear();
    contact_->clear();
    if (id == 0) return;
    const ContactNameNumber c = contactById(id);
    contactId_ = id;
    contactNumber_ = c.number;
    contact_->setText((c.number + QStringLiteral(" ") + c.name).left(60));
}

void MessageReportWindow::searchContact() {
    // The old contact is dropped before the search starts, so it neither stays on screen meanwhile
    // nor survives a search that returns 0.
    chooseContact(0);
    chooseContact(CARI_KONTAK2().ID_KONTAK);
}

void MessageReportWindow::onPrint() {
    const char f = filter();
    const QDate d1 = dateOf(from_), d2 = dateOf(to_);
    if (f == 'V' && (!d1.isValid() || !d2.isValid())) {
        MESSAGEEX(QStringLiteral("Interval tanggal harap diisi terlebih dahulu."), QStringLiteral("Tavo-SMS"),
                  MSG_EXCLAMATION);
        return;
    }
    // An id of 0 is the mark for no contact chosen, as chooseContact leaves it.
    if (f == 'K' && contactId_ == 0) {
        MESSAGEEX(QStringLiteral("Kontak harap dipilih terlebih dahulu."), QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return;
    }
    MessageFilter mf;
    mf.filter = f;
    mf.from = d1;
    mf.to = d2;
    // The number and the message id are filled in whatever the filter is; mf.filter tells which of
    // them applies.
    mf.number = contactNumber_;
    mf.messageId = selectedId_;
    if (channels_ && oneChannel_->isChecked()) {
        mf.byChannel = true;
        mf.channel = channel_;
    }
    // A local copy lets the lambdas capture the table by value instead of reading it through the
    // window from another thread.
    const MessageTable table = table_;
    ReportRequest r;
    // 'P' concerns a single message, so count stays empty; startRequest then skips both the count
    // and the question and collects with a total of 1.
    if (f != 'P') r.count = [table, mf] { return countMessages(table, mf); };
    r.question = messageQuestion(table, f);
    r.collect = [table, mf](qint64 total, const std::atomic<bool>* cancel, const Progress& progress) {
        return collectMessages(table, mf, total, cancel, progress);
    };
    r.logFirstLine = messageLogPrefix(table) + messageRoutine(f) + QStringLiteral(" Error.");
    r.report = messageTemplate(table, f);
    startRequest(std::move(r));
}

}  // namespace tavo::zeb
