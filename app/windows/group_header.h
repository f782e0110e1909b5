#pragma once
// A row of group headers above a list's column headers, each spanning its columns and
// following them when they are resized or scrolled.
#include <QWidget>
#include <vector>

#include "app/windows/list_specs.h"

class QLabel;
class QTableView;

namespace tavo {

class GroupHeader : public QWidget {
public:
    GroupHeader(QTableView* table, const std::vector<GroupSpec>& groups, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Label of each group, in order.
    const std::vector<QLabel*>& labels() const { return labels_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();

    QTableView* table_;
    std::vector<GroupSpec> groups_;
    std::vector<QLabel*> labels_;
};

}  // namespace tavo
