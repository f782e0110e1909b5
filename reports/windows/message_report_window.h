/*
 * Declares one dialog class that serves all three message tables, with the table given at
 * construction deciding the title, the templates and whether channel controls exist.
 */
#pragma once
// "Cetak Inbox", "Cetak Sent", "Cetak SPAM": the messages of a table printed by filter.
#include "reports/windows/report_window.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace tavo::zeb {

class MessageReportWindow : public ReportWindow {
    Q_OBJECT
public:
    MessageReportWindow(MessageTable table, const QString& selectedId, QWidget* parent = nullptr);

    QRadioButton* filterOption(char filter) const;
    QLineEdit* fromEntry() const { return from_; }
    QLineEdit* toEntry() const { return to_; }
    QLineEdit* contactText() const { return contact_; }
    QPushButton* searchButton() const { return search_; }
    // 'T' gives the one-channel button and any other letter the all-channels button; both are null
    // unless the table is Sent.
    QRadioButton* channelOption(char option) const { return option == 'T' ? oneChannel_ : allChannels_; }
    QComboBox* channelList() const { return channels_; }
    long channel() const { return channel_; }

    // The chosen contact (tests set it as "Cari Kontak" would).
    void chooseContact(qint64 id);

protected:
    void onPrint() override;

private:
    char filter() const;
    void applyEnabling();
    void searchContact();

    MessageTable table_;
    // The message that filter 'P' prints, fixed when the window is built.
    qint64 selectedId_ = 0;
    // Changes together with contactNumber_ in chooseContact; 0 means no contact, which onPrint
    // refuses for filter 'K'.
    qint64 contactId_ = 0;
    QString contactNumber_;
    // The channel last picked by the user; it enters the filter only while oneChannel_ is checked.
    long channel_ = 0;
    QRadioButton* all_ = nullptr;
    QRadioButton* interval_ = nullptr;
    QRadioButton* byContact_ = nullptr;
    QRadioButton* selected_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* contact_ = nullptr;
    QPushButton* search_ = nullptr;
    QRadioButton* oneChannel_ = nullptr;
    QRadioButton* allChannels_ = nullptr;
    QComboBox* channels_ = nullptr;
};

}  // namespace tavo::zeb
