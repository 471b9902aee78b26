/*
 * Signals before the base class opens the list, so directly connected slots can refill it first.
 */
#include "panels/port_list_box.h"

void PortListBox::showPopup()
{
    emit popupAboutToShow();
    QComboBox::showPopup();
}
