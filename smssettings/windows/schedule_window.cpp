/*
 * Builds the form for one scheduled SMS, fills it from defaults or from a stored row, and writes
 * it back as a new or changed row. The interval letter H, M, B or T picks which of four stacked
 * pages is in use, and each page has its own date and time widgets. The constructor creates the
 * widgets, connects them, sets defaults, lets load() overwrite these for an edit, and labels the
 * form last. On save, state() copies the whole form into one value that is checked, turned into a
 * row and stored. The loaded row is kept beside the widgets, because part of it has no widget and
 * must survive an edit.
 */
#include "smssettings/windows/schedule_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "database/windows/group_page_model.h"
#include "common/glo_cache.h"
#include "common/glo_modem.h"
#include "compose/sent.h"
#include "database/modem_choice.h"
#include "database/sched_record.h"
#include "services/ulk.h"
#include "smssettings/harlok.h"
#include "smssettings/schedule_checks.h"
#include "utility/vum.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo::harlok {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");
// Both lists start on Monday and must keep the same order: a stored weekday is a position plus 1,
// so 3 is "Rabu" or "Wednesday", and applyLabels() swaps the lists by position.
const QStringList kHariId = {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"};
const QStringList kHariEn = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The mask forces digits into fixed places but does not check that they form a real date;
// fieldDate() does that when the text is read. With such a mask an untouched field still returns
// its two dashes.
QLineEdit* makeDateField(QWidget* parent) {
    auto* f = new QLineEdit(parent);
    f->setInputMask(QStringLiteral("99-99-9999"));
    f->setMaximumWidth(110);
    return f;
}

// An invalid date empties the field. The format has to agree with the mask above and with the one
// fieldDate() parses, or a date shown here could not be read back.
void setDate(QLineEdit* f, const QDate& d) { f->setText(d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString()); }

QTimeEdit* makeTimeField(QWidget* parent) {
    auto* t = new QTimeEdit(parent);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setMaximumWidth(110);
    return t;
}

// Drops the milliseconds, so 12:10:15.734 becomes 12:10:15 and the default holds no fraction that
// the HH:mm:ss display would hide.
QTime nowSecond() {
    const QTime t = clock::now().time();
    return QTime(t.hour(), t.minute(), t.second());
}

}  // namespace

// Returns an invalid date both for an empty field and for text that is no calendar date, such as
// 31-02-2024, so callers test isValid() and cannot tell the two apart. "05-03-2024" gives 5 March
// 2024.
QDate fieldDate(const QLineEdit* field) {
    QString text = field->text();
    // remove() changes the local copy, which is why the parse below asks the field for its text
    // again. An untouched field reads "--" and is empty once the dashes are gone.
    if (text.remove(QLatin1Char('-')).trimmed().isEmpty()) return {};
    return QDate::fromString(field->text(), QStringLiteral("dd-MM-yyyy"));
}

// Action 0 starts a new schedule and action 1 edits row id. Any other value gets the plain
// defaults, with no interval, recipient or modem chosen.
ScheduleWindow::ScheduleWindow(int action, qint64 id, QWidget* parent) : SettingsWindow(parent), action_(action), id_(id) {
    setObjectName(QStringLiteral("UPDATE_SMS_TERJADWAL"));
    setWindowTitle(QStringLiteral("SMS Terjadwal"));
    auto* outer = new QVBoxLayout(this);

    // Interval kind and its four pages.
    intervalBox_ = new QGroupBox(this);
    auto* il = new QHBoxLayout(intervalBox_);
    intervalGroup_ = new QButtonGroup(this);
    radioH_ = new QRadioButton(intervalBox_);
    radioM_ = new QRadioButton(intervalBox_);
    radioB_ = new QRadioButton(intervalBox_);
    radioT_ = new QRadioButton(intervalBox_);
    for (QRadioButton* r : {radioH_, radioM_, radioB_, radioT_}) {
        intervalGroup_->addButton(r);
        il->addWidget(r);
    }
    outer->addWidget(intervalBox_);
    pages_ = new QStackedWidget(this);
    pageH_ = new QGroupBox(pages_);
    pageM_ = new QGroupBox(pages_);
    pageB_ = new QGroupBox(pages_);
    pageT_ = new QGroupBox(pages_);
    {
        auto* f = new QFormLayout(pageH_);
        timeH_ = makeTimeField(pageH_);
        dateH_ = makeDateField(pageH_);
        endTime_ = makeTimeField(pageH_);
        repeat_ = new QSpinBox(pageH_);
        // 0 means no repetition, as the tooltip says. The upper bound fits an int, and load() cuts
        // larger stored values down to it.
        repeat_->setRange(0, 999999999);
        repeat_->setSingleStep(1);
        repeat_->setMaximumWidth(110);
        lTimeH_ = new QLabel(pageH_);
        lDateH_ = new QLabel(pageH_);
        lEndH_ = new QLabel(pageH_);
        lRepeat_ = new QLabel(pageH_);
        f->addRow(lTimeH_, timeH_);
        f->addRow(lDateH_, dateH_);
        f->addRow(lEndH_, endTime_);
        f->addRow(lRepeat_, repeat_);
    }
    {
        auto* f = new QFormLayout(pageM_);
        // Left empty here on purpose: applyLabels() adds the day names, and takes an empty list as
        // the sign that the loaded weekday has yet to be selected.
        weekday_ = new QComboBox(pageM_);
        timeM_ = makeTimeField(pageM_);
        dateM_ = makeDateField(pageM_);
        lDay_ = new QLabel(pageM_);
        lTimeM_ = new QLabel(pageM_);
        lDateM_ = new QLabel(pageM_);
        f->addRow(lDay_, weekday_);
        f->addRow(lTimeM_, timeM_);
        f->addRow(lDateM_, dateM_);
    }
    {
        auto* f = new QFormLayout(pageB_);
        monthDay_ = new QComboBox(pageB_);
        // The days run from 1 without gaps, so day = index + 1; load() and state() both convert
        // this way.
        for (int d = 1; d <= 31; ++d) monthDay_->addItem(QString::number(d));
        timeB_ = makeTimeField(pageB_);
        dateB_ = makeDateField(pageB_);
        lDayB_ = new QLabel(pageB_);
        lTimeB_ = new QLabel(pageB_);
        lDateB_ = new QLabel(pageB_);
        f->addRow(lDayB_, monthDay_);
        f->addRow(lTimeB_, timeB_);
        f->addRow(lDateB_, dateB_);
    }
    {
        auto* f = new QFormLayout(pageT_);
        dateT_ = makeDateField(pageT_);
        timeT_ = makeTimeField(pageT_);
        lDateT_ = new QLabel(pageT_);
        lTimeT_ = new QLabel(pageT_);
        f->addRow(lDateT_, dateT_);
        f->addRow(lTimeT_, timeT_);
    }
    for (QGroupBox* p : {pageH_, pageM_, pageB_, pageT_}) pages_->addWidget(p);
    outer->addWidget(pages_);

    // Recipient.
    recipientBox_ = new QGroupBox(this);
    auto* rl = new QFormLayout(recipientBox_);
    recipientGroup_ = new QButtonGroup(this);
    contactRadio_ = new QRadioButton(recipientBox_);
    groupRadio_ = new QRadioButton(recipientBox_);
    recipientGroup_->addButton(contactRadio_);
    recipientGroup_->addButton(groupRadio_);
    auto* contactRow = new QHBoxLayout;
    contactName_ = new QLineEdit(recipientBox_);
    contactName_->setReadOnly(true);
    contactPick_ = new QPushButton(QStringLiteral("..."), recipientBox_);
    // Push buttons in a dialog are auto-default, so without this the Enter key in a text field
    // could open the contact search.
    contactPick_->setAutoDefault(false);
    contactRow->addWidget(contactName_, 1);
    contactRow->addWidget(contactPick_);
    rl->addRow(contactRadio_, contactRow);
    group_ = new QComboBox(recipientBox_);
    // Every group in name order from the group cache, read a page at a time.
    group_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The width is fixed by a length of 30 characters, so the box does not have to measure every
    // group name to size itself.
    group_->setMinimumContentsLength(30);
    group_->setModel(new GroupPageModel(group_));
    // With uniform sizes the list view measures one row and reuses the result, which matters for a
    // long list.
    if (auto* list = qobject_cast<QListView*>(group_->view())) list->setUniformItemSizes(true);
    // setModel() selects the first usable entry by itself. Resetting to -1 keeps a group from
    // being chosen without the user picking it.
    group_->setCurrentIndex(-1);
    rl->addRow(groupRadio_, group_);
    rangeLabel_ = new QLabel(recipientBox_);
    // Shown only for a stored row whose recipient is a number range; neither radio button stands
    // for that kind.
    rangeLabel_->setVisible(false);
    rl->addRow(rangeLabel_);
    outer->addWidget(recipientBox_);

    // Modem.
    modemGroup_ = new QGroupBox(this);
    auto* ml = new QHBoxLayout(modemGroup_);
    modem_ = new QComboBox(modemGroup_);
    // The text can be typed, but NoInsert keeps it from becoming a new entry. channelOfText()
    // therefore has to match the text against the existing entries.
    modem_->setEditable(true);
    modem_->setInsertPolicy(QComboBox::NoInsert);
    // Each entry carries its channel number as qlonglong, the same type that selectChannel()
    // searches for.
    for (int n = 1; n <= glo::MAX_MODEM; ++n) modem_->addItem(QStringLiteral("Modem %1").arg(n), qlonglong(n));
    modem_->addItem(QStringLiteral("Otomatis"), qlonglong(MODEM_OTOMATIS));
    modem_->addItem(QStringLiteral("Masking"), qlonglong(MODEM_MASKING));
    lModem_ = new QLabel(modemGroup_);
    ml->addWidget(lModem_);
    ml->addWidget(modem_, 1);
    outer->addWidget(modemGroup_);

    // Message, command, options.
    auto* msgRow = new QHBoxLayout;
    lMessage_ = new QLabel(this);
    message_ = new QPlainTextEdit(this);
    // Tab moves on to the next field, so a tab character cannot be typed into the message.
    message_->setTabChangesFocus(true);
    auto* placeholders = new PlaceholderMenu(message_, this);
    msgRow->addWidget(lMessage_);
    msgRow->addStretch();
    msgRow->addWidget(placeholders->makeButton(this));
    outer->addLayout(msgRow);
    outer->addWidget(message_, 1);
    counter_ = new QLabel(this);
    counter_->setAccessibleName(QStringLiteral("Jumlah karakter"));
    outer->addWidget(counter_);
    auto* cmdRow = new QHBoxLayout;
    lCommand_ = new QLabel(this);
    command_ = new QLineEdit(this);
    command_->setMaxLength(254);
    cmdRow->addWidget(lCommand_);
    cmdRow->addWidget(command_, 1);
    outer->addLayout(cmdRow);
    flash_ = new QCheckBox(this);
    noSend_ = new QCheckBox(this);
    outer->addWidget(flash_);
    outer->addWidget(noSend_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    save_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    outer->addLayout(buttons);

    // buttonClicked comes only from a click, not from setChecked(). That is why the constructor
    // calls showPage() itself after it has set the radio buttons.
    connect(intervalGroup_, &QButtonGroup::buttonClicked, this, [this] { showPage(); });
    // Cutting the text calls setPlainText(), which fires this handler again. A pasted text of 1650
    // becomes 1600, the inner call finds nothing to cut, and the recursion ends there. The cursor
    // is moved because setPlainText() puts it back at the start.
    connect(message_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = message_->toPlainText();
        if (t.size() > 1600) {
            message_->setPlainText(t.left(1600));
            message_->moveCursor(QTextCursor::End);
        }
        updateCounter();
    });
    connect(contactPick_, &QPushButton::clicked, this, &ScheduleWindow::pickContact);
    connect(save_, &QPushButton::clicked, this, &ScheduleWindow::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    ADD_THREAD_RECORD(KIND_SMS_TERJADWAL, this);

    // Defaults of every action.
    const QDate today = clock::now().date();
    const QTime now = nowSecond();
    setDate(dateT_, today);
    for (QTimeEdit* t : {timeT_, timeH_, timeM_, timeB_}) t->setTime(now);
    repeat_->setValue(0);
    endTime_->setTime(QTime(23, 59, 59));
    noSend_->setChecked(false);
    // These three collect the choice for the radio buttons and the modem box. If load() fails they
    // stay empty or 0, so no radio button is checked and the modem text is blank.
    QString intervalKind;
    QString recipient;
    long channel = 0;
    if (action_ == 1) {
        load();
        if (loadedRow_) {
            intervalKind = loaded_.flagInterval;
            recipient = loaded_.flagKirim.trimmed();
            // A stored modem number of 0 is shown as the automatic choice. Passed on as 0, it
            // would not be a modem number in the box.
            channel = loaded_.idHardware == 0 ? MODEM_OTOMATIS : loaded_.idHardware;
        }
    } else if (action_ == 0) {
        intervalKind = QStringLiteral("T");
        recipient = QStringLiteral("kontak");
        // Only a new schedule gets today as start date on the three repeating pages. In an edit,
        // load() fills the page of the stored kind and the other two stay blank.
        for (QLineEdit* d : {dateH_, dateM_, dateB_}) setDate(d, today);
        monthDay_->setCurrentIndex(0);
        channel = GET_DEFAULT_MODEM();
    }
    const QString language = glo::BAHASA.get();
    if (action_ == 0 || action_ == 1) {
        // An empty language setting counts as Indonesian here. Any further language keeps the
        // plain title set at the top.
        if (language == glo::BAHASA_INDONESIA || language.isEmpty())
            setWindowTitle(action_ == 1 ? QStringLiteral("SMS Terjadwal - Edit") : QStringLiteral("SMS Terjadwal - Baru"));
        else if (language == glo::BAHASA_INGGRIS)
            setWindowTitle(action_ == 1 ? QStringLiteral("Scheduled SMS - Change") : QStringLiteral("Scheduled SMS - New"));
    }
    radioH_->setChecked(intervalKind == QLatin1String("H"));
    radioM_->setChecked(intervalKind == QLatin1String("M"));
    radioB_->setChecked(intervalKind == QLatin1String("B"));
    radioT_->setChecked(intervalKind == QLatin1String("T"));
    contactRadio_->setChecked(recipient == QLatin1String("kontak"));
    groupRadio_->setChecked(recipient == QLatin1String("grup"));
    // A "massal" row checks neither radio button. Its number range is only displayed, and state()
    // keeps the row a range until the user picks a contact or a group.
    if (recipient == QLatin1String("massal")) {
        rangeLabel_->setText(loaded_.noHandphoneAwal.trimmed() + QStringLiteral(" - ") + loaded_.noHandphoneAkhir.trimmed());
        rangeLabel_->setVisible(true);
    }
    // Must follow load(), since the channel may come from the row; a number without an entry
    // leaves the box blank.
    selectChannel(channel);

    // The labels are applied once in Indonesian before relabel() is called, so that each caption
    // and the weekday list exist by then.
    labelsLanguage_ = glo::BAHASA_INDONESIA;
    applyLabels();
    relabel();
    showPage();
    updateCounter();
    resize(560, 680);
    auto* focus = new FocusBox(this);
    focus->addExcludedType(&QRadioButton::staticMetaObject);
    focus->addExcludedType(&QCheckBox::staticMetaObject);
}

// Reads row id_ and fills the widgets from it. A failed read or an absent row is reported and
// logged, and loadedRow_ is then not set, which tells the constructor to leave the choices empty.
void ScheduleWindow::load() {
    SENT_JADWAL row;
    bool found = false;
    QString error;
    if (!readSentJadwal(id_, &row, &found, &error)) {
        WRITE_LOG(QStringLiteral("Update SMS_Terjadwal.Window.Init Error. ") + error);
        MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
        return;
    }
    if (!found) {
        const QString text = QStringLiteral("Referensi ") + QString::number(id_) +
                             QStringLiteral(" tidak ditemukan. Update SMS_Terjadwal.Window.Init");
        MESSAGEEX(text, kCaption, MSG_INFORMATION);
        WRITE_LOG(text);
        return;
    }
    // The row is copied in full before any widget is touched. Values without a widget, such as the
    // sent flag or the ends of a number range, reach save() only through this copy.
    SentJadwalRowValues& r = loaded_;
    r.tanggal = row.TANGGAL;
    r.flagKirim = row.FLAG_KIRIM;
    r.keterangan = row.KETERANGAN_FLAG_KIRIM;
    r.idKontak = row.ID_KONTAK;
    r.idGrup = row.ID_GRUP;
    r.noHandphoneAwal = row.NO_HANDPHONE_AWAL;
    r.noHandphoneAkhir = row.NO_HANDPHONE_AKHIR;
    r.pesan = row.PESAN_SMS;
    r.flagFlash = row.FLAG_FLASH_SMS;
    r.flagTerkirim = row.FLAG_TERKIRIM;
    r.idHardware = row.ID_HARDWARE;
    r.flagInterval = row.FLAG_INTERVAL.trimmed();
    r.jamKirim = row.JAM_KIRIM;
    r.jamBerakhir = row.JAM_BERAKHIR;
    r.detikInterval = row.DETIK_INTERVAL;
    r.hariKirimMingguan = row.HARI_KIRIM_MINGGUAN;
    r.tglKirimBulanan = row.TGL_KIRIM_BULANAN;
    r.tglMulai = row.TGL_MULAI;
    r.strCommand = row.STR_COMMAND;
    r.flagKirimSms = row.FLAG_KIRIM_SMS;
    loadedRow_ = true;

    setDate(dateT_, row.TANGGAL.date());
    // An invalid stored time is skipped, so the field keeps the current time set by the
    // constructor.
    if (row.TANGGAL.isValid()) timeT_->setTime(row.TANGGAL.time());
    message_->setPlainText(row.PESAN_SMS);
    flash_->setChecked(row.FLAG_FLASH_SMS == 1);
    if (row.JAM_BERAKHIR.isValid()) endTime_->setTime(row.JAM_BERAKHIR);
    // The limit is applied in 64 bits before the value is narrowed to int: a stored 5000000000
    // becomes 999999999 where a plain cast would give an unrelated number.
    repeat_->setValue(int(std::min<qint64>(row.DETIK_INTERVAL, repeat_->maximum())));
    // Day 15 selects index 14. A value outside 1 to 31, such as 0 on a row of another kind,
    // selects nothing.
    monthDay_->setCurrentIndex(row.TGL_KIRIM_BULANAN >= 1 && row.TGL_KIRIM_BULANAN <= 31 ? row.TGL_KIRIM_BULANAN - 1 : -1);
    command_->setText(row.STR_COMMAND);
    // "T" means that nothing is sent, so the check box is the opposite of the kirimSms value that
    // state() builds.
    noSend_->setChecked(row.FLAG_KIRIM_SMS.trimmed() == QLatin1String("T"));
    // The weekday list has no entries yet at this point, so the day is put aside for
    // applyLabels().
    loadedWeekday_ = row.HARI_KIRIM_MINGGUAN;
    const QString& kind = r.flagInterval;
    // Only the page of the stored kind takes the row's time and start date. The other pages keep
    // their defaults, so switching the kind starts from the current time and an empty start date.
    if (kind == QLatin1String("H")) {
        if (row.JAM_KIRIM.isValid()) timeH_->setTime(row.JAM_KIRIM);
        setDate(dateH_, row.TGL_MULAI);
    } else if (kind == QLatin1String("M")) {
        if (row.JAM_KIRIM.isValid()) timeM_->setTime(row.JAM_KIRIM);
        setDate(dateM_, row.TGL_MULAI);
    } else if (kind == QLatin1String("B")) {
        if (row.JAM_KIRIM.isValid()) timeB_->setTime(row.JAM_KIRIM);
        setDate(dateB_, row.TGL_MULAI);
    }
    // The row holds only the id of a contact, so the name and number are read from the contact
    // table as they are now. If the query finds no contact, the contact stays unset and the rest
    // of the form is still usable.
    const QString word = row.FLAG_KIRIM.trimmed();
    if (word == QLatin1String("kontak")) {
        bool ok = false;
        const Rows k = dbSelect(QStringLiteral("select nama_kontak, no_handphone from kontak where id_kontak = ?"),
                                {row.ID_KONTAK}, &ok, &error);
        if (!ok) {
            WRITE_LOG(QStringLiteral("Update SMS_Terjadwal.Window.Init Error. ") + error);
            MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
        } else if (!k.empty()) {
            chooseContact(row.ID_KONTAK, k.front().value(0).toString(), k.front().value(1).toString());
        }
    } else if (word == QLatin1String("grup")) {
        // A group that is not found gives index -1, which leaves the box without a selection.
        group_->setCurrentIndex(group_->findData(qlonglong(row.ID_GRUP)));
    }
}

// Sets id, name and number together, so that state() cannot mix two contacts. The name is cut to
// 40 characters, the same limit state() applies to a group name; the number is kept but not shown.
void ScheduleWindow::chooseContact(qint64 id, const QString& name, const QString& number) {
    kontakId_ = id;
    kontakNama_ = name.left(40);
    kontakNo_ = number;
    contactName_->setText(kontakNama_);
}

void ScheduleWindow::pickContact() {
    const CARI_KONTAK2_RESULT r = CARI_KONTAK2();
    // An id of 0 means nothing was picked, and the earlier contact and the checked recipient kind
    // stay as they are.
    if (r.ID_KONTAK == 0) return;
    chooseContact(r.ID_KONTAK, r.NAMA_KONTAK, r.NO_HANDPHONE);
    // Picking a contact also makes it the recipient. The button group clears the group button, and
    // a row that was a number range becomes a contact row.
    contactRadio_->setChecked(true);
}

// Selects by the number stored with the entry and not by position, since the automatic and masking
// entries follow the numbered modems.
void ScheduleWindow::selectChannel(long channel) {
    const int i = modem_->findData(qlonglong(channel));
    modem_->setCurrentIndex(i);
    // In an editable box the text is separate from the selection, so it is cleared as well;
    // otherwise channelOfText() could still match old text.
    if (i < 0) modem_->setEditText(QString());
}

// Goes by the text and not by the current index, because typing does not have to move the index.
// MatchFixedString ignores case, so "modem 1" gives 1, while text that matches no entry gives 0.
long ScheduleWindow::channelOfText() const {
    const int i = modem_->findText(modem_->currentText(), Qt::MatchFixedString);
    return i < 0 ? 0 : long(modem_->itemData(i).toLongLong());
}

// Returns null for an unknown kind, so the result has to be checked. dateField() and timeField()
// fall back to the T page instead.
QRadioButton* ScheduleWindow::intervalRadio(const QString& kind) const {
    if (kind == QLatin1String("H")) return radioH_;
    if (kind == QLatin1String("M")) return radioM_;
    if (kind == QLatin1String("B")) return radioB_;
    if (kind == QLatin1String("T")) return radioT_;
    return nullptr;
}

QLineEdit* ScheduleWindow::dateField(const QString& kind) const {
    if (kind == QLatin1String("H")) return dateH_;
    if (kind == QLatin1String("M")) return dateM_;
    if (kind == QLatin1String("B")) return dateB_;
    return dateT_;
}

QTimeEdit* ScheduleWindow::timeField(const QString& kind) const {
    if (kind == QLatin1String("H")) return timeH_;
    if (kind == QLatin1String("M")) return timeM_;
    if (kind == QLatin1String("B")) return timeB_;
    return timeT_;
}

// Asks the stack and not the radio buttons. The two can differ: with no button checked, the first
// page added, H, stays in front.
QString ScheduleWindow::shownPage() const {
    QWidget* w = pages_->currentWidget();
    if (w == pageH_) return QStringLiteral("H");
    if (w == pageM_) return QStringLiteral("M");
    if (w == pageB_) return QStringLiteral("B");
    return QStringLiteral("T");
}

// With no button checked the page does not change.
void ScheduleWindow::showPage() {
    if (radioH_->isChecked()) pages_->setCurrentWidget(pageH_);
    else if (radioM_->isChecked()) pages_->setCurrentWidget(pageM_);
    else if (radioB_->isChecked()) pages_->setCurrentWidget(pageB_);
    else if (radioT_->isChecked()) pages_->setCurrentWidget(pageT_);
}

// Counts UTF-16 units, the same measure as the 1600 limit, so an emoji outside the basic plane
// counts as 2. A language other than the two handled leaves the label as it was.
void ScheduleWindow::updateCounter() {
    const QString lang = glo::BAHASA.get();
    const QString n = QString::number(message_->toPlainText().size());
    if (lang == glo::BAHASA_INDONESIA)
        counter_->setText(n + QStringLiteral(" karakter"));
    else if (lang == glo::BAHASA_INGGRIS)
        counter_->setText(n + QStringLiteral(" character(s)"));
}

// Sets every caption from labelsLanguage_, where anything but English gives Indonesian. It can run
// again at any time, so it must not lose what the user has entered.
void ScheduleWindow::applyLabels() {
    const bool en = labelsLanguage_ == glo::BAHASA_INGGRIS;
    const auto pick = [en](const char* id, const char* english) {
        return en ? QString::fromUtf8(english) : QString::fromUtf8(id);
    };
    intervalBox_->setTitle(pick(" Penjadwalan SMS : ", " Scheduling : "));
    radioH_->setText(pick(" Harian", " Daily"));
    radioM_->setText(pick(" Mingguan", " Weekly"));
    radioB_->setText(pick(" Bulanan", " Monthly"));
    radioT_->setText(pick(" Tanggal dan Jam", " Date and Time"));
    pageH_->setTitle(pick(" SMS dikirim pada : ", " Send SMS : "));
    pageM_->setTitle(pick(" SMS dikirim setiap hari : ", " Send SMS every : "));
    pageB_->setTitle(pick(" SMS dikirim setiap tanggal : ", " Send SMS every : "));
    pageT_->setTitle(pick(" SMS dikirim pada : ", " SMS will be sent at :"));
    setCaption(lTimeH_, timeH_, pick("Jam : ", "At : "));
    setCaption(lDateH_, dateH_, pick("Tanggal mulai :", "Starting Date :"));
    setCaption(lEndH_, endTime_, pick("Jam berakhir : ", "Until : "));
    setCaption(lRepeat_, repeat_, pick("Ulangi (detik) : ", "Repeat (seconds) : "));
    setCaption(lDay_, weekday_, pick("Hari : ", "Day : "));
    setCaption(lTimeM_, timeM_, pick("Jam : ", "At : "));
    setCaption(lDateM_, dateM_, pick("Tanggal mulai :", "Starting Date :"));
    setCaption(lDayB_, monthDay_, pick("Tanggal : ", "Date : "));
    setCaption(lTimeB_, timeB_, pick("Jam : ", "At : "));
    setCaption(lDateB_, dateB_, pick("Tanggal mulai :", "Starting Date :"));
    setCaption(lDateT_, dateT_, pick("Tanggal : ", "Date :"));
    setCaption(lTimeT_, timeT_, pick("Jam : ", "At : "));
    dateT_->setToolTip(lines(pick("Format : tanggal-bulan-tahun\r\nContoh : 31-12-2011", "Format : date-month-year\r\nContoh : 31-12-2011")));
    timeT_->setToolTip(lines(pick("Format : jam-menit-detik\r\nContoh : 12:10:15", "Format : hour-minute-second\r\nContoh : 12:10:15")));
    for (QLineEdit* d : {dateH_, dateM_, dateB_}) d->setToolTip(pick("Tanggal dimulainya penjadwalan SMS", "Date to start scheduling"));
    repeat_->setToolTip(lines(pick("Di isi dalam satuan Detik.\r\n60 = 1 menit\r\n0 = Tidak ada pengulangan",
                                   "in seconds.\r\n60 = 1 minute\r\n0 = no repeat")));
    // The weekday list in the new language, the chosen day kept.
    const int day = weekday_->count() ? weekday_->currentIndex() + 1 : (loadedWeekday_ >= 1 && loadedWeekday_ <= 7 ? loadedWeekday_ : 0);
    // On the first run the list is empty and a loaded weekday of 3 gives index 2 after the refill.
    // On later runs the current index 2 becomes day 3 and then index 2 again. Day 0 stands for no
    // choice and gives -1. The day must be read before clear(), which resets the index.
    weekday_->clear();
    weekday_->addItems(en ? kHariEn : kHariId);
    weekday_->setCurrentIndex(day - 1);
    recipientBox_->setTitle(pick(" Kirim Ke : ", " Send to :"));
    contactRadio_->setText(pick(" Kontak", " Contact"));
    groupRadio_->setText(pick(" Grup", " Group"));
    contactName_->setAccessibleName(pick("Kontak", "Contact"));
    contactPick_->setAccessibleName(pick("Pilih kontak", "Choose contact"));
    group_->setAccessibleName(pick("Grup", "Group"));
    modemGroup_->setTitle(pick(" Kirim menggunakan modem : ", " Send using modem :"));
    setCaption(lModem_, modem_, pick("Modem ke :", "Select modem :"));
    setCaption(lMessage_, message_, pick("Pesan : ", "Message :"));
    setCaption(lCommand_, command_, QStringLiteral("Command :"));
    command_->setToolTip(lines(pick("Menjalankan program lain. Ketik nama file dan parameter.\r\nContoh : Notepad",
                                    "Run other program. Type filename and parameters.\r\nExample : Notepad")));
    flash_->setText(pick(" Kirim sebagai Flash SMS", " Send as Flash SMS"));
    noSend_->setText(pick(" SMS tidak perlu dikirim", " Do not Send SMS"));
    noSend_->setToolTip(lines(pick("SMS tidak perlu dikirim,\r\ncukup jalankan COMMAND", " Don't send SMS,\r\nJust run COMMAND")));
    save_->setText(pick(" &Simpan", " &Save"));
    cancel_->setText(pick(" &Batal", " &Cancel"));
    // Runs after the captions are set, because the accessible names are derived from them.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{radioH_, radioM_, radioB_, radioT_, contactRadio_, groupRadio_, flash_, noSend_, save_, cancel_})
        b->setAccessibleName(accessibleCaption(b->text()));
    // The counter text depends on the language too, so it is rewritten with the labels.
    updateCounter();
}

// Copies the form without judging it. All four pages are copied, not just the visible one, and the
// interval letter tells the later steps which values apply.
SentJadwalEditorState ScheduleWindow::state() const {
    SentJadwalEditorState s;
    s.loaded = loaded_;
    // With no button checked, the letter of the loaded row is kept.
    s.flagInterval = radioH_->isChecked()   ? QStringLiteral("H")
                     : radioM_->isChecked() ? QStringLiteral("M")
                     : radioB_->isChecked() ? QStringLiteral("B")
                     : radioT_->isChecked() ? QStringLiteral("T")
                                            : loaded_.flagInterval;
    s.onceDate = fieldDate(dateT_);
    s.onceTime = timeT_->time();
    s.jamKirimHarian = timeH_->time();
    s.tglMulaiHarian = fieldDate(dateH_);
    s.jamBerakhir = endTime_->time();
    s.detikInterval = repeat_->value();
    s.jamKirimMingguan = timeM_->time();
    s.tglMulaiMingguan = fieldDate(dateM_);
    // The weekday travels as displayed text, so its language follows the labels; save() passes a
    // language flag when the row is built.
    s.strHari = weekday_->currentText();
    s.jamKirimBulanan = timeB_->time();
    s.tglMulaiBulanan = fieldDate(dateB_);
    // No selection is index -1 and so becomes day 0, which lies outside the valid 1 to 31.
    s.tglKirimBulanan = monthDay_->currentIndex() + 1;
    // The radio buttons come first, so a choice by the user overrides a loaded number range. If
    // neither is checked and the row was no range, optKirim keeps its default.
    if (contactRadio_->isChecked())
        s.optKirim = QStringLiteral("K");
    else if (groupRadio_->isChecked())
        s.optKirim = QStringLiteral("G");
    else if (loaded_.flagKirim.trimmed() == QLatin1String("massal"))
        s.optKirim = QStringLiteral("M");
    s.kontakId = kontakId_;
    s.kontakNama = kontakNama_;
    s.kontakNoHandphone = kontakNo_;
    // Without a selected group the id and name keep their defaults, so no stale group is passed
    // on.
    if (group_->currentIndex() >= 0) {
        s.grupId = group_->currentData().toLongLong();
        s.grupNama = group_->currentText().left(40);
    }
    s.noHandphoneAwal = loaded_.noHandphoneAwal;
    s.noHandphoneAkhir = loaded_.noHandphoneAkhir;
    s.pesan = message_->toPlainText();
    s.flash = flash_->isChecked();
    s.idHardware = channelOfText();
    s.strCommand = command_->text();
    s.kirimSms = !noSend_->isChecked();
    return s;
}

// Each step that fails returns before accept(), so the window stays open with the entries intact.
void ScheduleWindow::save() {
    SentJadwalEditorState s = state();
    const QString refusal = firstScheduleRefusal(s);
    if (!refusal.isEmpty()) {
        MESSAGEEX(refusal, kCaption, MSG_INFORMATION);
        return;
    }
    // While the schedule data is being synchronised nothing is written, and the user is asked to
    // save again.
    if (glo::FLAG_SENT_JADWAL_SINKRON_INPROSES.load() != 0) {
        MESSAGEEX(QStringLiteral("Data SMS terjadwal sedang di-sinkron. Coba simpan sekali lagi.\r\n\r\nData ini belum disimpan."),
                  kCaption, MSG_INFORMATION);
        return;
    }
    // The checks above see the command as typed; only the row to be stored gets the converted
    // text.
    s.strCommand = VIRGIN_STRING(s.strCommand);
    if (action_ == 0 || action_ == 1) {
        SentJadwalRowValues row;
        QString why;
        // The flag is true for any language setting other than Indonesian. On refusal the reason
        // comes back in why and nothing has been written.
        if (!buildSentJadwalRow(s, glo::BAHASA.get() != glo::BAHASA_INDONESIA, &row, &why)) {
            MESSAGEEX(why, kCaption, MSG_INFORMATION);
            return;
        }
        // No message is shown here when the write fails; the window just stays open.
        const bool ok = action_ == 0 ? insertSentJadwalRow(row) : updateSentJadwalRow(id_, row);
        if (!ok) return;
    }
    // Set only after a successful write, or without one when the action is neither 0 nor 1, and
    // before the window closes.
    glo::FLAG_SENT_JADWAL_REFRESH = 1;
    accept();
}

}  // namespace tavo::harlok
