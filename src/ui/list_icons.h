#pragma once

#include <QColor>
#include <QIcon>

// The few line icons of the profile and settings lists, drawn in code so that they look the same
// on every platform, whatever icon theme it has (or none, as on Windows and macOS).
enum class ListIcon {
    CheckCircle,
    PersonOutline,
    Person,
    Delete,
    Globe,
    ChevronRight,
    Send,
    Chat,
    QrCode,
    Info,
    OpenInNew,
    Privacy,
    Settings, // a gear
    Close,
};

QIcon listIcon(ListIcon which, const QColor &color);
