#include "app/application_identity.h"

#include <QGuiApplication>

void SetApplicationIdentity()
{
    QGuiApplication::setApplicationName(QStringLiteral("vx204"));
    // "VX204 Configuration", the name under which a desktop lists the tool,
    // is the Name of the desktop entry. It is deliberately not the
    // application display name: Qt's platform windows append that to every
    // window title, and the caption must read exactly "VEXORIAN - v6.12"
    // (or the open port's name).
    QGuiApplication::setDesktopFileName(QStringLiteral("vx204"));
}
