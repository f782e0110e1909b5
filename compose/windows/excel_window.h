#pragma once
// Sending from a spreadsheet or CSV file: sheet, heading row, number column, the text
// from a column or typed once, a preview; bad numbers and empty texts are reported by row.
#include "utility/table_file.h"
#include "compose/windows/compose_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace tavo::sent {

class ExcelWindow : public ComposeWindow {
    Q_OBJECT
public:
    explicit ExcelWindow(const ComposeHandover& h);
    QLineEdit* fileEdit() const { return file_; }
    QComboBox* separatorBox() const { return separator_; }
    QComboBox* sheetBox() const { return sheet_; }
    QCheckBox* headingBox() const { return heading_; }
    QComboBox* numberColumnBox() const { return numberColumn_; }
    QRadioButton* textFromColumn() const { return fromColumn_; }
    QRadioButton* textTyped() const { return typed_; }
    QComboBox* textColumnBox() const { return textColumn_; }
    QTableWidget* preview() const { return preview_; }
    // Reads the file named in the file field with the chosen options.
    void load();

protected:
    bool recipientsJob(std::function<std::vector<Recipient>()>* job) override;
    bool rowsCarryText() const override;

private:
    void chooseFile();
    void refreshColumns();
    void refreshPreview();
    TableReadOptions options() const;

    QLineEdit* file_;
    QComboBox* separator_;
    QComboBox* sheet_;
    QCheckBox* heading_;
    QComboBox* numberColumn_;
    QRadioButton* fromColumn_;
    QRadioButton* typed_;
    QComboBox* textColumn_;
    QTableWidget* preview_;
    TableData data_;
};

}  // namespace tavo::sent
