#pragma once
// Small pieces the windows of this library share.
#include <QLabel>
#include <QString>
#include <QWidget>

namespace tavo::bramo {

// The caption without "&" and the blanks at both ends, as a control's accessible name.
inline QString captionName(const QString& caption) {
    QString name = caption;
    name.remove(u'&');
    return name.trimmed();
}

// A label that is its field's buddy; the field takes the caption as its accessible name.
inline QLabel* labelFor(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    field->setAccessibleName(captionName(caption));
    return label;
}

}  // namespace tavo::bramo
