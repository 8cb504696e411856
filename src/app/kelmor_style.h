#pragma once

#include <QProxyStyle>

// Fusion, with the few icons it draws in fixed dark colours drawn in the palette's own text colour
// instead, so that they read on dark desktops as on light ones (the clear button of a text field).
class KelmorStyle : public QProxyStyle
{
    Q_OBJECT
public:
    KelmorStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};
