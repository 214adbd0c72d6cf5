#pragma once

// The small parts the diary's pages are built from: the item page's header and info cards, and
// the diary wizard's page frame, selected-file header, tap cards, selectable rows and tap fields.
// Each shows the values it is given; those that act emit one signal.
//
//   auto *page = new DiaryWizardPage(QStringLiteral("DiaryTypePage"), QStringLiteral("What do you want to diarise?"),
//   ctx, file); page->column()->addWidget(new DiaryTapCard("gavel", title, subtitle));
//   page->setContinue(QStringLiteral("Continue"));   // a full-width button at the bottom

#include "clients/services/diary_entry.h"
#include "clients/services/diary_wizard.h"
#include "core/ui/user_page.h"

#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
namespace ui {
class WrapLabel;
} // namespace ui

// What every page of the wizard carries: the user, the firm name to hand on, and the callback
// that takes the saved item (the diary list adds it).
struct DiaryWizardContext {
    QString userId;
    QString lawFirm;
    std::function<void(const DiaryEntry &)> onSaved;
};

// The dark card at the top of the item page: the file name in large white text, the reference.
class DiaryHeaderCard : public QFrame {
    Q_OBJECT
public:
    DiaryHeaderCard(const QString &fileName, const QString &reference, QWidget *parent = nullptr);
};

// A white rounded card with a small grey capitalised label above a bold value.
class DiaryInfoCard : public QFrame {
    Q_OBJECT
public:
    DiaryInfoCard(const QString &label, const QString &value, QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString label() const;
    QString value() const;

private:
    QLabel *m_label;
    ui::WrapLabel *m_value;
};

// "SELECTED FILE", the file's display name and its account number.
class DiarySelectedFileHeader : public QFrame {
    Q_OBJECT
public:
    explicit DiarySelectedFileHeader(const DiaryFile &file, QWidget *parent = nullptr);
};

// A card to tap: an icon, a title, a subtitle and a chevron (the type cards, "Yes" and "No",
// the rows of a document section). Enter or Space taps it too.
class DiaryTapCard : public QPushButton {
    Q_OBJECT
public:
    DiaryTapCard(const char *icon, const QString &title, const QString &subtitle = QString(),
                 QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// A choice of a selection page: an empty circle, or when selected a filled check mark, a darker,
// thicker border and bold text.
class DiarySelectableRow : public QPushButton {
    Q_OBJECT
public:
    explicit DiarySelectableRow(const QString &text, QWidget *parent = nullptr);
    // The text as written and painted (text() is its ui::buttonText form).
    QString label() const { return m_label; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_selected = false;
};

// A label and a value (or a grey placeholder without one), with a trailing icon; a tap asks the
// page to pick the value (a date, a time).
class DiaryTapField : public QWidget {
    Q_OBJECT
public:
    DiaryTapField(const QString &label, const QString &placeholder, const char *icon, QWidget *parent = nullptr);
    void setValue(const std::optional<QString> &value);
    QString shownText() const;
    QPushButton *button() const { return m_button; }

signals:
    void tapped();

private:
    QString m_placeholder;
    QString m_shown;
    QPushButton *m_button;
};

// A heading over a section of a page ("SELECT TYPE", "COURT").
QLabel *diaryHeading(const QString &text, QWidget *parent);

// The frame of a wizard page: the title bar with the back arrow, the selected-file header (after
// the search page), a scrolling column for the page's parts and, when asked, the full-width
// button at the bottom.
class DiaryWizardPage : public QWidget, public UserPage {
    Q_OBJECT
public:
    DiaryWizardPage(const QString &className, const QString &title, DiaryWizardContext context,
                    std::optional<DiaryFile> file, QWidget *parent = nullptr);

    // What the next page is given: the same user and callback, and this page's firm name.
    DiaryWizardContext context() const;
    const DiaryFile &file() const { return *m_file; }
    QVBoxLayout *column() const { return m_column; }
    // The full-width button at the bottom (made on the first call).
    QPushButton *setContinue(const QString &label);
    QPushButton *continueButton() const { return m_continue; }
    // Pushes the page onto the navigator, above this one.
    void open(QWidget *page);

private:
    DiaryWizardContext m_context;
    std::optional<DiaryFile> m_file;
    QVBoxLayout *m_outer;
    QVBoxLayout *m_column;
    QPushButton *m_continue = nullptr;
};
