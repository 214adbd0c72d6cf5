#pragma once

// Busy controls: ProgressRing, a small spinning ring, and BusyButton, a button that shows it
// while its work runs and ignores clicks meanwhile. primaryButton is the page's main action.
// holdDisabled keeps a control disabled while any of several pieces of work holds it.
//
//   m_save = new ui::BusyButton(QStringLiteral("SAVE"), this);
//   m_save->setBusyText(QStringLiteral("Saving..."));  // optional: a label instead of the ring alone
//   busyAction->addControl(m_save);          // ui::BusyAction shows the busy look while saving

#include <QIcon>
#include <QWidget>

class QPushButton;
class QTimer;

namespace ui {

// Disables control while holder holds it, for each holder on its own: the control is enabled
// again only when no holder is left (a holder destroyed meanwhile counts as gone). Holding twice
// or releasing twice changes nothing. ui::BusyAction and BusyButton hold their controls this
// way, so a control that two pieces of work share stays disabled until both have ended.
void holdDisabled(QWidget *control, const QObject *holder, bool hold);

// The page's main action: tall, a pointing hand, the "primary" role of the style sheet. The text
// shows as written; a text set later goes through ui::buttonText.
QPushButton *primaryButton(const QString &text, QWidget *parent);

// A small spinning ring (objectName "progressRing").
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget *parent = nullptr, int size = 18);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer *m_timer;
    int m_angle = 0;
    int m_size;
};

// A button that shows a ring (and optionally another label) while busy. ui::BusyAction drives it
// through its setBusy(bool) slot.
class BusyButton : public QWidget {
    Q_OBJECT
public:
    BusyButton(const QString &text, QWidget *parent = nullptr, bool primary = true);
    QPushButton *button() const { return m_button; }
    // What setBusy(true) shows: "◌  " and this label; none (the default): the ring alone, which
    // also takes the place of the button's icon until the work ends.
    void setBusyText(const QString &busyText) { m_busyText = busyText; }
    // While busy the button is disabled and shows busyText as above.
    void setBusy(bool busy, const QString &busyText);
public slots:
    void setBusy(bool busy) { setBusy(busy, m_busyText); }

public:
    bool isBusy() const { return m_busy; }

signals:
    void clicked();

private:
    QPushButton *m_button;
    ProgressRing *m_ring;
    QString m_text;
    QString m_busyText;
    QIcon m_icon; // the button's icon while the ring stands in its place
    bool m_iconHidden = false;
    bool m_busy = false;
};

} // namespace ui
