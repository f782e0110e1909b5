#pragma once
// The provider drop lists of the masking windows: a label with its base address.
#include <QString>
#include <QVector>

class QComboBox;

namespace tavo::mask {

struct ProviderRow {
    QString label;
    QString address;
};

QVector<ProviderRow> accountProviders();  // the account window's two Web2SMS labels
QVector<ProviderRow> loginProviders();    // the login dialog's nine labels
QVector<ProviderRow> confirmProviders();  // the confirmation dialog's one label

// Fills the combo with the labels (address as item data).
void fillProviderCombo(QComboBox* combo, const QVector<ProviderRow>& rows);
// Base address of a chosen label; empty with the box "Alamat web provider masking tidak
// ditemukan." when the label is not in the list.
QString addressOfChosenLabel(const QVector<ProviderRow>& rows, const QString& label);

// The confirmation dialog's code for a drawn number: "0000" in front, the last four kept.
QString confirmationCode(int drawn);

}  // namespace tavo::mask
