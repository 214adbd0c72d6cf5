#pragma once

// ui::StatePanel: the one way a screen shows that its data is loading, that the load failed,
// that there is nothing to show, or the data itself (the content). The panel holds the content
// widget (a table, a card list, a column of figures) and stands in its place for the other
// states; the owner of the data only tells it what is true:
//
//   m_panel = new ui::StatePanel(content, this);
//   m_panel->setLoadingMessage({.text = QStringLiteral("Loading balances...")});
//   m_panel->setFailureMessage({.heading = u"Unable to load fees"_s, .button = u"TRY AGAIN"_s});
//   m_panel->setEmptyMessage({.heading = u"No fees waiting for transfer."_s, .text = ...,
//                             .button = u"REFRESH"_s});
//   connect(m_panel, &ui::StatePanel::retryRequested, this, [this] { ui::launch(_load()); });
//   ...
//   m_panel->setState(loading, error, !rows.isEmpty()); // after every change of the data
//
// What shows, first match wins:
//   1. loading: a ring with the loading text (or the loading widget) in the content's place. With
//      keepContentWhileLoading a thin busy line shows above it, and content to show stays under
//      the line instead (a reload). In the Line form only the thin line shows, above the content
//      or an empty space.
//   2. a failure: its icon, heading, the failure text (the message's text when empty) and its button
//      (retryRequested) in the content's place; in the Banner form a card above the content
//      (a warning sign, the text on at most three lines, the button as an icon button) while the
//      content, when there is some, stays below it.
//   3. no content: the empty message (icon, heading, text, button: emptyActionRequested); with no
//      empty message at all the content shows, empty (a table's heading over no rows).
//   4. the content.
//
// Texts from the server are shown as plain text. The parts are named for tests: "loadingBar",
// "loadingView" / "loadingViewText", "errorView" / "errorViewIcon" / "errorViewHeading" /
// "errorViewText" / "errorViewButton", "errorCard" / "errorText" / "refreshButton" (banner),
// "emptyView" / "emptyViewIcon" / "emptyViewHeading" / "emptyViewText" / "emptyViewButton".

#include <QMargins>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace ui {

class ElidedLabel;

// What a state shows in the content's place. Empty parts are left out.
struct StateMessage {
    QString icon;    // a sign above the heading (core/ui/icons.h name)
    QString heading; // a bold line
    QString text;    // the message; for a failure, the text shown when the failure's own is empty
    QString button;  // the button's text; in the failure banner, the icon button's tooltip
};

class StatePanel : public QWidget {
    Q_OBJECT
public:
    enum class State { Content, Loading, Failure, Empty };
    enum class LoadingForm {
        Centred, // a ring with the loading text in the content's place
        Line,    // a thin busy line across the top; the content (when there is some) stays
    };
    enum class FailureForm {
        Centred, // the failure message in the content's place
        Banner,  // a card above the content
    };
    // How the messages sit in the panel.
    struct Look {
        Qt::Alignment placement = Qt::AlignVCenter; // centred in the panel's height, or AlignTop
        QMargins margins{16, 16, 16, 16};
        bool largeHeading = true; // the heading in the title size; else bold body text
        bool keepContentWhileLoading = false;
        LoadingForm loading = LoadingForm::Centred;
        FailureForm failure = FailureForm::Centred;
    };

    explicit StatePanel(QWidget *content = nullptr, QWidget *parent = nullptr);

    // The content: the panel takes it (and deletes the one it held).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    void setLook(const Look &look);
    const Look &look() const { return m_look; }
    // The loading text (none by default: the ring alone), the failure's parts (button "Retry" by
    // default) and the empty message.
    void setLoadingMessage(const StateMessage &message);
    void setFailureMessage(const StateMessage &message);
    void setEmptyMessage(const StateMessage &message);
    // A widget shown while loading in place of the ring and its text (an animated placeholder);
    // the panel takes it. It is laid out at the height it asks for and cut off where the panel
    // ends: it never makes the panel taller.
    void setLoadingWidget(QWidget *placeholder);

    // What is true now: a load runs, the last one failed with this text (none: it did not), and
    // whether the content has anything to show.
    void setState(bool loading, const std::optional<QString> &failure, bool hasContent);
    void setLoading(bool loading);
    void setFailure(const std::optional<QString> &failure);
    void setHasContent(bool hasContent);

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &failure() const { return m_failure; }
    bool hasContent() const { return m_hasContent; }
    // What is true, by the order above: Loading, else Failure, else Empty or Content.
    State state() const;
    // Whether the content shows (also under the busy line or the failure banner).
    bool isContentShown() const;
    // The text standing in the content's place (the loading text, the failure's or the empty
    // message's); empty while the content or nothing shows.
    QString stateText() const;

    // The parts (tests, accessibility).
    QProgressBar *busyLine() const { return m_line; }
    QWidget *banner() const { return m_banner; }
    ElidedLabel *bannerText() const { return m_bannerText; }
    QToolButton *bannerButton() const { return m_bannerButton; }
    QPushButton *failureButton() const { return m_failureView.button; }
    QPushButton *emptyButton() const { return m_emptyView.button; }

signals:
    // The failure's button (centred or banner).
    void retryRequested();
    // The empty message's button.
    void emptyActionRequested();

private:
    struct MessageView {
        QWidget *view = nullptr;
        QVBoxLayout *layout = nullptr;
        QLabel *icon = nullptr;
        QLabel *heading = nullptr;
        QLabel *text = nullptr;
        QPushButton *button = nullptr;
    };
    MessageView buildView(const QString &name);
    void fill(MessageView &view, const StateMessage &message, const QString &text);
    void placeViews();
    void refresh();

    Look m_look;
    StateMessage m_loadingMessage;
    StateMessage m_failureMessage{.button = QStringLiteral("Retry")};
    StateMessage m_emptyMessage;
    bool m_loading = false;
    std::optional<QString> m_failure;
    bool m_hasContent = false;

    QWidget *m_content = nullptr;
    QWidget *m_loadingWidget = nullptr; // holds the placeholder
    QProgressBar *m_line;
    QWidget *m_banner;
    ElidedLabel *m_bannerText;
    QToolButton *m_bannerButton;
    QStackedWidget *m_stack;
    QWidget *m_blank;
    QWidget *m_loadingView;
    QVBoxLayout *m_loadingLayout;
    QLabel *m_loadingText;
    QWidget *m_ring;
    MessageView m_failureView;
    MessageView m_emptyView;
};

} // namespace ui
