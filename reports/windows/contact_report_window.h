/*
 * Declares the contact report dialog, which gathers the choices while its base class runs the
 * request.
 */
#pragma once
// "Cetak Kontak": the contacts printed in one of four layouts for one of five filters.
#include "reports/windows/report_window.h"

class QComboBox;
class QRadioButton;

namespace tavo::zeb {

class ContactReportWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit ContactReportWindow(QWidget* parent = nullptr);

    // An unknown letter gives the first button, 'T' here and 'S' in filterOption.
    QRadioButton* layoutOption(char layout) const;
    QRadioButton* filterOption(char filter) const;
    QLineEdit* fromEntry() const { return from_; }
    QLineEdit* toEntry() const { return to_; }
    QComboBox* groupList() const { return groups_; }
    QComboBox* cityList() const { return cities_; }
    QComboBox* provinceList() const { return provinces_; }

protected:
    // Runs from the print button, and only while no worker exists.
    void onPrint() override;

private:
    char layout() const;
    char filter() const;
    void applyEnabling();

    QRadioButton* layouts_[4] = {};
    QRadioButton* filters_[5] = {};
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    // The three lists start without a selection, and only the one belonging to the current filter
    // is enabled.
    QComboBox* groups_ = nullptr;
    QComboBox* cities_ = nullptr;
    QComboBox* provinces_ = nullptr;
};

}  // namespace tavo::zeb
