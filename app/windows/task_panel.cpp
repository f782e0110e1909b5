/*
 * Builds a column of foldable groups of task buttons and turns every click on them into the one
 * clicked signal. Ids are vector positions plus 1, and as nothing is ever removed, an id stays
 * valid for the panel's life; a group must be added before its tasks. Qt's parent widgets own the
 * controls, and the vectors only point to them. Presses come from the buttons' own signals,
 * context clicks from the event filter. A header click is merely reported: a body folds only
 * through setExpanded.
 */
#include "app/windows/task_panel.h"

#include <QContextMenuEvent>
#include <algorithm>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavo {
namespace {

// The blue scheme: headers, bodies, texts, the hovered or focused item and the disabled panel.
const char* const STYLE = R"(
tavo--TaskPanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(122,160,230), stop:1 rgb(99,117,214)); }
QToolButton[taskRole="header"] { color: rgb(7,77,178); font-weight: bold; text-align: left; padding: 4px;
    border: none; border-top-left-radius: 4px; border-top-right-radius: 4px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, stop:1 rgb(199,213,249)); }
QToolButton[taskRole="header"]:hover, QToolButton[taskRole="header"]:focus { color: rgb(66,142,255); }
QWidget[taskRole="body"] { background: rgb(224,231,249); border: 1px solid white; border-top: none; }
QPushButton[taskRole="task"] { color: rgb(34,92,199); border: none; text-align: left; padding: 2px 2px; background: transparent; }
QPushButton[taskRole="task"]:hover, QPushButton[taskRole="task"]:focus { color: rgb(57,49,188); text-decoration: underline; }
QToolButton[taskRole="header"]:disabled, QPushButton[taskRole="task"]:disabled { color: rgb(140,150,170); }
)";

}  // namespace

TaskPanel::TaskPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("XPTASKPANEL"));
    setAccessibleName(QStringLiteral("Task panel"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString::fromLatin1(STYLE));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(8, 10, 8, 10);
    layout_->setSpacing(20);
    // This stretch stays the last item and takes the spare height, which keeps the groups packed
    // at the top.
    layout_->addStretch(1);
    setFixedWidth(panelWidth());
}

int TaskPanel::panelWidth() const {
    // A horizontal dialog unit is a quarter of the average character width: at 6 pixels this is
    // 134 * 6 / 4 = 201.
    int width = 134 * fontMetrics().averageCharWidth() / 4;
    // Adds the panel's margins (8 a side), the body's (3 a side) and its 1 pixel borders, 24 in
    // all, so a button wanting 190 needs 214. Changed margins must be changed here too. Hidden
    // tasks count as well, so showing one later needs no new width.
    for (const Task& t : tasks_) width = std::max(width, t.button->sizeHint().width() + 2 * 8 + 2 * 3 + 2);
    return width;
}

int TaskPanel::addGroup(const QString& caption) {
    const int id = int(groups_.size()) + 1;
    Group g;
    auto* box = new QWidget(this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    g.header = new QToolButton(box);
    // The style sheet picks its rules by this property, so the text must match the one in STYLE.
    g.header->setProperty("taskRole", QStringLiteral("header"));
    g.header->setText(caption);
    g.header->setAccessibleName(caption);
    g.header->setCheckable(true);
    g.header->setChecked(true);
    g.header->setArrowType(Qt::DownArrow);
    g.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    g.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g.header->setFocusPolicy(Qt::StrongFocus);
    // Context clicks give no clicked signal from the button; the filter catches them.
    g.header->installEventFilter(this);
    boxLayout->addWidget(g.header);
    g.body = new QWidget(box);
    g.body->setProperty("taskRole", QStringLiteral("body"));
    g.body->setAttribute(Qt::WA_StyledBackground, true);
    g.layout = new QVBoxLayout(g.body);
    g.layout->setContentsMargins(3, 4, 3, 4);
    g.layout->setSpacing(0);
    boxLayout->addWidget(g.body);
    // Goes in just before the stretch: with one group present the count is 2 and the new box lands
    // at 1.
    layout_->insertWidget(layout_->count() - 1, box);
    // The button flips its own checked state before this runs, but the body is untouched, so the
    // flag sent is the state before any folding.
    connect(g.header, &QToolButton::clicked, this, [this, id] { emit clicked(id, 0, 1, isExpanded(id)); });
    groups_.push_back(g);
    return id;
}

int TaskPanel::addTask(int group, const QString& caption, const QString& toolTip, bool visible) {
    // 0 means refused, and can't be mistaken for a task since ids start at 1.
    if (group < 1 || group > groupCount()) return 0;
    const int id = int(tasks_.size()) + 1;
    Group& g = groups_[size_t(group - 1)];
    auto* b = new QPushButton(g.body);
    b->setFlat(true);
    b->setProperty("taskRole", QStringLiteral("task"));
    b->setText(caption);
    b->setAccessibleName(caption);
    b->setToolTip(toolTip);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->installEventFilter(this);
    g.layout->addWidget(b);
    // Captures the ids by value, because references into the vectors would dangle once these grow.
    connect(b, &QPushButton::clicked, this, [this, group, id] { emit clicked(group, id, 1, isExpanded(group)); });
    // Must precede the width update below, which goes through tasks_.
    tasks_.push_back({group, b, visible});
    b->setVisible(visible);
    setFixedWidth(panelWidth());
    return id;
}

void TaskPanel::setTaskVisible(int task, bool visible) {
    if (task < 1 || task > taskCount()) return;
    // Kept apart from the button, whose own isVisible() is also false while the group is folded.
    tasks_[size_t(task - 1)].visible = visible;
    tasks_[size_t(task - 1)].button->setVisible(visible);
}

bool TaskPanel::isTaskVisible(int task) const {
    return task >= 1 && task <= taskCount() && tasks_[size_t(task - 1)].visible;
}

void TaskPanel::setExpanded(int group, bool expanded) {
    if (group < 1 || group > groupCount()) return;
    const Group& g = groups_[size_t(group - 1)];
    // setChecked does not emit clicked, so folding from code is not reported as a press.
    g.header->setChecked(expanded);
    g.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    g.body->setVisible(expanded);
}

bool TaskPanel::isExpanded(int group) const {
    // isHidden() tells only whether the body itself was hidden; isVisible() would also be false
    // before the window is first shown.
    return group >= 1 && group <= groupCount() && !groups_[size_t(group - 1)].body->isHidden();
}

QAbstractButton* TaskPanel::taskButton(int task) const {
    return task >= 1 && task <= taskCount() ? tasks_[size_t(task - 1)].button : nullptr;
}

QToolButton* TaskPanel::groupButton(int group) const {
    return group >= 1 && group <= groupCount() ? groups_[size_t(group - 1)].header : nullptr;
}

int TaskPanel::groupOfTask(int task) const { return task >= 1 && task <= taskCount() ? tasks_[size_t(task - 1)].group : 0; }

bool TaskPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        for (size_t i = 0; i < tasks_.size(); ++i) {
            if (tasks_[i].button == watched) {
                emit clicked(tasks_[i].group, int(i) + 1, 2, isExpanded(tasks_[i].group));
                // Ends the event here, so that it does not travel on to the parent widgets as a
                // second context click.
                return true;
            }
        }
        for (size_t i = 0; i < groups_.size(); ++i) {
            if (groups_[i].header == watched) {
                // Task 0 marks the header itself.
                emit clicked(int(i) + 1, 0, 2, isExpanded(int(i) + 1));
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace tavo
