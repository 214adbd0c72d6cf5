#include "core/ui/form_fields.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace ui {
namespace {

// The prefix inside a line edit; it follows the edit's height and leaves the clicks to it.
class PrefixLabel : public QLabel {
public:
    explicit PrefixLabel(QLineEdit *edit) : QLabel(edit), m_edit(edit)
    {
        setObjectName(QStringLiteral("fieldPrefix"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        edit->installEventFilter(this);
    }

    void place()
    {
        adjustSize();
        // The style sheet pads the text 10 pixels inside the frame; the prefix takes that place.
        move(11, (m_edit->height() - height()) / 2);
        m_edit->setTextMargins(width(), 0, 0, 0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return false;
    }

private:
    QLineEdit *m_edit;
};

// The height a field needs at that width: more where a line of it wraps (an error under it).
int heightAt(const QWidget *field, int width)
{
    const int wrapped = field->hasHeightForWidth() ? field->heightForWidth(width) : -1;
    return wrapped > 0 ? wrapped : field->sizeHint().height();
}

} // namespace

void setPrefix(QLineEdit *edit, const QString &prefix)
{
    // Only a PrefixLabel carries that name inside a line edit.
    auto *label = static_cast<PrefixLabel *>(
        edit->findChild<QLabel *>(QStringLiteral("fieldPrefix"), Qt::FindDirectChildrenOnly));
    if (!label)
        label = new PrefixLabel(edit);
    label->setText(prefix);
    label->place();
}

ResponsiveFields::ResponsiveFields(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ResponsiveFields::addField(QWidget *field)
{
    field->setParent(this);
    field->show();
    m_fields << field;
    updateGeometry();
}

int ResponsiveFields::place(int width, bool apply) const
{
    const bool two = width >= 650;
    int y = 0;
    if (two) {
        const int w = (width - 14) / 2;
        for (qsizetype i = 0; i < m_fields.size(); i += 2) {
            int h = heightAt(m_fields[i], w);
            if (i + 1 < m_fields.size())
                h = std::max(h, heightAt(m_fields[i + 1], w));
            if (apply) {
                m_fields[i]->setGeometry(0, y, w, h);
                if (i + 1 < m_fields.size())
                    m_fields[i + 1]->setGeometry(w + 14, y, w, h);
            }
            y += h + (i + 2 < m_fields.size() ? 14 : 0);
        }
    } else {
        for (QWidget *f : m_fields) {
            const int h = heightAt(f, width);
            if (apply)
                f->setGeometry(0, y, width, h);
            y += h + 12;
        }
    }
    return y;
}

int ResponsiveFields::heightForWidth(int width) const
{
    return place(width, false);
}
QSize ResponsiveFields::sizeHint() const
{
    return {400, place(std::max(width(), 400), false)};
}
QSize ResponsiveFields::minimumSizeHint() const
{
    return {200, 0};
}

void ResponsiveFields::resizeEvent(QResizeEvent *)
{
    place(width(), true);
    if (minimumHeight() != heightForWidth(width()))
        setMinimumHeight(heightForWidth(width()));
}

bool ResponsiveFields::event(QEvent *event)
{
    // A field that grew (an error line appeared) asks for a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        place(width(), true);
        setMinimumHeight(heightForWidth(width()));
        updateGeometry();
    }
    return QWidget::event(event);
}

} // namespace ui
