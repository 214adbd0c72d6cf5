#pragma once

#include "core/menus/screen_factory.h"
#include "core/ui/overlay_dialog.h"

class OptionCard;

// The trust reversals dialog: a 500-wide overlay dialog over the window that chooses between the
// trust receipt reversal and the trust cheque reversal. A choice closes it and then pushes the
// reversal screen onto the navigator of the page that opened it. A click outside, Escape or
// the close button close it without opening anything. It deletes itself when closed.
class TrustReversalsDialog : public ui::OverlayDialog {
    Q_OBJECT
public:
    // page: the trust transactions page (its navigator receives the screen).
    TrustReversalsDialog(QWidget *page, QString userId, QString lawFirm);

    OptionCard *option(const QString &title) const;

    // The dialog showing over the window of the widget, or nullptr.
    static TrustReversalsDialog *current(const QWidget *anyWidgetOfWindow);

private:
    void choose(const ScreenFactory &factory);

    QPointer<QWidget> m_page;
    QString m_userId;
    QString m_lawFirm;
};
