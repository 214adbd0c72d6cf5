#pragma once

// ui::showMessage: the message bar along the bottom of a page, for results and failures.
//
//   ui::showMessage(this, QStringLiteral("Saved."), 3000, ui::MessageTone::Success);  // gone after 3 s
//   ui::showMessage(this, QStringLiteral("Could not save: ") + text, 4000, ui::MessageTone::Failure);
//   ui::showMessage(this, QStringLiteral("PDF reconciliation statement saved."),
//                   {.untilClosed = true, .actionText = QStringLiteral("Open"), .action = [this, path] { open(path);
//                   }});
//   ui::showFloatingMessage(this, QStringLiteral("Account saved."), 4000, ui::MessageTone::Success);
//   ui::showNotice(this, *notice, ui::MessageTone::Info);   // what a service's work ended with
//
// - The bar belongs to the page that showed it (the anchor's navigator route, else the anchor's
//   window, a dialog for instance): it hides while another page covers that page and goes with
//   it, so a message never stands over a page that did not show it.
// - A new message on the same page replaces the one showing.
// - A failure (MessageTone::Failure, or options.failure) stays until the user closes it (the bar's close button),
//   starts the page's next piece of work (ui::BusyAction closes it) or another message replaces
//   it; the duration given is not used. Other messages stay for their duration unless they ask
//   to stay until closed (untilClosed), which also gives them the close button.
// - An action ("Open") is a button on the bar: pressing it closes the bar and runs the action.
// - The text is plain: a server's reply or a typed name is shown as written, never formatted.
//
// Tests read the showing message with ui::currentMessage(widget) and press its buttons through
// ui::currentMessageBar(widget).

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

struct Notice;

namespace ui {

// The bar's colour: dark grey, black, the brand blue, green or red (the style sheet's
// #messageBar[tone=...]).
enum class MessageTone { Neutral, Strong, Info, Success, Failure };

struct MessageOptions {
    int durationMs = 4000;
    MessageTone tone = MessageTone::Neutral;
    // Stays until the user closes it, uses its action or another message replaces it.
    bool untilClosed = false;
    // A button on the bar with this text; pressing it closes the bar and runs the action.
    QString actionText;
    std::function<void()> action;
    // Floats above the bottom edge with rounded corners, narrower than the page (the green
    // "saved" and red "failed" notes of the form pages).
    bool floating = false;
    // A failure shown in another tone's colours (a page whose failures are black): it stays and
    // goes as a failure does.
    bool failure = false;
};

// A message bar on the anchor's page (see above).
void showMessage(QWidget *anchor, const QString &text, MessageOptions options);
void showMessage(QWidget *anchor, const QString &text, int durationMs = 4000, MessageTone tone = MessageTone::Neutral);
void showFloatingMessage(QWidget *anchor, const QString &text, int durationMs = 4000,
                         MessageTone tone = MessageTone::Neutral);
// A service's notice (core/util/notice.h): its text for its duration, in `tone`, or as a failure.
void showNotice(QWidget *anchor, const Notice &notice, MessageTone tone = MessageTone::Neutral);

// Closes the message bar of the anchor's page, if one shows; failuresOnly: only a failure's.
void closeMessage(QWidget *anchor, bool failuresOnly = false);

class MessageBar;
// The message bar showing in the anchor's window, or nullptr (tests).
MessageBar *currentMessageBar(const QWidget *anchor);
// Its text; empty when none shows (tests).
QString currentMessage(const QWidget *anchor);

// The bar itself (objectName "messageBar"): the text, the action button and the close button.
class MessageBar : public QFrame {
    Q_OBJECT
public:
    explicit MessageBar(QWidget *page);

    void present(const QString &text, MessageOptions options);
    void dismiss();

    QString text() const;
    MessageTone tone() const { return m_tone; }
    bool isFailure() const { return m_failure; }
    bool staysUntilClosed() const { return m_untilClosed; }
    QPushButton *actionButton() const { return m_action; }
    QToolButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_text;
    QPushButton *m_action;
    QToolButton *m_close;
    QTimer *m_timer;
    std::function<void()> m_run;
    MessageTone m_tone = MessageTone::Neutral;
    bool m_untilClosed = false;
    bool m_floating = false;
    bool m_failure = false;
};

} // namespace ui
