#pragma once

// Busy controls: ProgressRing, a small spinning ring, and BusyButton, a button that shows it
// while its work runs and ignores clicks meanwhile. primaryButton is the page's main action.
//
//   m_save = new ui::BusyButton(QStringLiteral("SAVE"), this);
//   busyAction->addControl(m_save);          // ui::BusyAction shows the ring while saving

#include <QWidget>

class QPushButton;
class QTimer;

namespace ui {

// The page's main action: tall, a pointing hand, the "primary" role of the style sheet.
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
    // While busy the button is disabled and shows the ring with busyText (none: the ring only).
    void setBusy(bool busy, const QString &busyText);
public slots:
    void setBusy(bool busy) { setBusy(busy, QString()); }

public:
    bool isBusy() const { return m_busy; }

signals:
    void clicked();

private:
    QPushButton *m_button;
    ProgressRing *m_ring;
    QString m_text;
    bool m_busy = false;
};

} // namespace ui
