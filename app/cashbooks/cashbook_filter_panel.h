#pragma once

#include <QDate>
#include <QFrame>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CaptionedDateButton;
}

// The filter panel at the top of a cashbook screen: the period, a bank, an account, the amount
// range and the nil-balance flag, with OK (apply), End (leave) and More. It holds the controls
// only; the screen keeps the values and reads the amount texts from it. Wide, the controls run
// in a wrapping row; narrow (below 700 pixels), they stand in four rows with shorter labels and
// without End.
class CashbookFilterPanel : public QFrame {
    Q_OBJECT
public:
    explicit CashbookFilterPanel(QWidget *parent = nullptr);

    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }

    void setDates(QDate start, QDate end);
    // The drop-downs' choices: "" (All Banks / All Accounts) and then each text once, in order;
    // the chosen value is kept (and offered) even when the choices no longer hold it.
    void setBankChoices(const QStringList &banks, const QString &selected);
    void setAccountChoices(const QStringList &accounts, const QString &selected);
    void setNilBalance(bool nilBalance);
    void setLoading(bool loading);

    QString lowestAmount() const;  // as typed
    QString highestAmount() const; // as typed

    ui::CaptionedDateButton *startField() const { return m_start; }
    ui::CaptionedDateButton *endField() const { return m_end; }
    QComboBox *bankBox() const { return m_bank; }
    QComboBox *accountBox() const { return m_account; }
    QLineEdit *lowestField() const { return m_lowest; }
    QLineEdit *highestField() const { return m_highest; }
    QCheckBox *nilBalanceBox() const { return m_nil; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *endButton() const { return m_endButton; }
    QPushButton *moreButton() const { return m_more; }
    // The caption shown over a control (tests): "Bank Number" wide, "Bank" narrow.
    QString captionOf(QWidget *control) const;

    // The choices as the panel offers them: "" first, then each text once in its first place.
    static QStringList choices(const QStringList &texts);

signals:
    void startDateClicked();
    void endDateClicked();
    void bankChosen(const QString &bank);
    void accountChosen(const QString &account);
    void nilBalanceChanged(bool nilBalance);
    void applyClicked();
    void endClicked();
    void moreClicked();

private:
    void arrange();
    QWidget *captioned(QWidget *control, const char *name);
    void setCaption(QWidget *control, const QString &text);

    bool m_narrow = false;
    bool m_arranged = false;
    ui::CaptionedDateButton *m_start;
    ui::CaptionedDateButton *m_end;
    QComboBox *m_bank;
    QComboBox *m_account;
    QLineEdit *m_lowest;
    QLineEdit *m_highest;
    QCheckBox *m_nil;
    QLabel *m_nilLabel;
    QPushButton *m_ok;
    QPushButton *m_endButton;
    QPushButton *m_more;
    QWidget *m_bankBox;
    QWidget *m_accountBox;
    QWidget *m_lowestBox;
    QWidget *m_highestBox;
    QWidget *m_nilRow;
};
