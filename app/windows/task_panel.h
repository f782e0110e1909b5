#pragma once
// The task panel on the left of the main window: collapsible groups of tasks, each task
// a flat button. It reports clicks; what a task does is the main window's.
#include <QFrame>
#include <QString>
#include <vector>

class QAbstractButton;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace tavo {

class TaskPanel : public QFrame {
    Q_OBJECT
public:
    explicit TaskPanel(QWidget* parent = nullptr);

    // Ids count from 1 in the order of adding, groups and tasks apart.
    int addGroup(const QString& caption);
    int addTask(int group, const QString& caption, const QString& toolTip, bool visible);

    void setTaskVisible(int task, bool visible);
    bool isTaskVisible(int task) const;  // as set, whether or not its group is expanded
    void setExpanded(int group, bool expanded);
    bool isExpanded(int group) const;
    QAbstractButton* taskButton(int task) const;
    QToolButton* groupButton(int group) const;
    int groupCount() const { return int(groups_.size()); }
    int taskCount() const { return int(tasks_.size()); }
    int groupOfTask(int task) const;
    // 134 dialog units of the panel's font, or the widest task when that is wider.
    int panelWidth() const;

signals:
    // kind 1: pressed (mouse or keyboard); kind 2: context click. task 0: the group's header.
    void clicked(int group, int task, int kind, bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QToolButton* header = nullptr;
        QWidget* body = nullptr;
        QVBoxLayout* layout = nullptr;
    };
    struct Task {
        int group = 0;
        QPushButton* button = nullptr;
        bool visible = true;
    };
    std::vector<Group> groups_;
    std::vector<Task> tasks_;
    QVBoxLayout* layout_ = nullptr;
};

}  // namespace tavo
