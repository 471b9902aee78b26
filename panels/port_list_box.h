#pragma once

#include <QComboBox>

// The serial port list: says when its drop-down is about to open, so the
// ports present can be read just then rather than on every focus change.
class PortListBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    void popupAboutToShow();
};
