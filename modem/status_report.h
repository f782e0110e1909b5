#pragma once
// Delivery reports that arrive in the modem inbox as "STATUS REPORT:..." texts.
#include <QDateTime>
#include <QString>

namespace tavo {

struct STATUS_DELIVERED {
    long REFERENCE = 0;   // 0 when the text has no "REFERENCE:" and "DISCHARGE:"
    QDate DATE;           // discharge date
    long TIME = 0;        // discharge time of day: hundredths since midnight plus one
    QString STATUS;       // status text, normalised, at most 50 characters
    QDateTime discharge() const;
};

STATUS_DELIVERED PARSER_STATUS_DELIVERED(const QString& text);

namespace kiz {

// True when the text is a status report by its first 14 characters.
bool isStatusReportText(const QString& text);

struct DeliveryValues {
    QString ikon;          // "1" delivered, "0" not
    int errorcode = 0;     // 0 delivered, 9 otherwise
    bool knownStatus = true;  // false: a status other than the two known ones
};
DeliveryValues deliveryValuesFor(const QString& status);

// Updates the sent rows of number whose reference list holds ref and that were written
// within the last 24 hours. Returns false on a statement failure (driver code in nativeCode).
bool updateSentDelivery(const QString& number, long ref, const QDateTime& discharge, const DeliveryValues& v,
                        QString* error = nullptr, QString* nativeCode = nullptr, QString* statement = nullptr);

// Handles the report of modem n held in its current-SMS slot; true when it was consumed.
bool handleStatusReport(int n);

}  // namespace kiz
}  // namespace tavo
