#pragma once

// The statement screen's small parts: its actions (wide buttons or the compact button), the
// account information panel and the placeholder shown while an account loads.

#include "core/ui/loading_placeholder.h"

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QMenu;

namespace ui {
class ActionButton;
class ElidedLabel;
class ToneButton;
} // namespace ui

// The statement actions. Wide (1100 pixels or more): "Share Word", "PDF", "Add Item" and "Save
// Items" as outlined action buttons, and the "Export" menu ("Save PDF", "Open in Word", "Export
// Excel"); compact: one 48 x 48 button whose menu holds all seven entries. Every control is
// enabled exactly while the actions may run; a choice is announced by its key ("add",
// "save_items", "pdf", "word", "share_word", "excel").
class InvoiceActions : public QWidget {
    Q_OBJECT
public:
    struct Status {
        bool loading = false;
        bool hasLoadedAccount = false;
        bool canUseActions = false;
        QString accountNumber;
    };

    explicit InvoiceActions(QWidget *parent = nullptr);

    // Wide buttons or the compact button. The focus on a control that goes moves to its
    // counterpart, or to the fallback while the counterpart is disabled.
    void setWide(bool wide, QWidget *fallback = nullptr);
    bool isWide() const { return m_wide; }
    void setStatus(const Status &status);

    // "Loading account", "Actions for <account>" or "Select an account to enable actions".
    static QString compactTip(const Status &status);

    ui::ToneButton *compactButton() const { return m_compact; }
    ui::ActionButton *exportButton() const { return m_export; }
    ui::ActionButton *button(const QString &key) const;
    QMenu *compactMenu() const { return m_compactMenu; }

signals:
    void actionSelected(const QString &key);

private:
    void styleCompact();

    bool m_wide = true;
    Status m_status;
    QWidget *m_wideBox;
    QList<QPair<QString, ui::ActionButton *>> m_buttons;
    ui::ActionButton *m_export;
    ui::ToneButton *m_compact;
    QMenu *m_compactMenu;
};

// Six labelled values of the loaded account, six to a row at 650 pixels or more, else two; a
// value too long for its place is cut with an ellipsis.
class InvoiceAccountPanel : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceAccountPanel(QWidget *parent = nullptr);

    // In the order "Account", "Client", "Capital Date", "Capital Owing", "Total Credits",
    // "Interest Rate".
    void setValues(const QStringList &values);
    QString value(const QString &label) const;
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int columns);

    QGridLayout *m_grid;
    QList<QPair<QLabel *, ui::ElidedLabel *>> m_fields;
    int m_columns = 0;
};

// The placeholder while an account loads: "Loading account...", a thin progress bar, a card of
// six field bars, then nine table rows (650 pixels or more) or four cards. To assistive
// technologies it is one element, "Loading account. Please wait.".
class AccountLoadingShimmer : public ui::LoadingPlaceholder {
    Q_OBJECT
public:
    explicit AccountLoadingShimmer(QWidget *parent = nullptr);

    bool isWideForm() const { return m_wideForm; }
    int fieldColumns() const { return m_fieldColumns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QGridLayout *m_fieldGrid;
    QList<QWidget *> m_fieldCells;
    QWidget *m_tableCard;
    QWidget *m_cards;
    bool m_wideForm = true;
    int m_fieldColumns = 0;
};
