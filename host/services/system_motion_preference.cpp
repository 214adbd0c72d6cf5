/*
 * Decides whether motion should be reduced: a text setting, by default the KESTOVA_REDUCED_MOTION
 * environment variable, wins when it says yes or no; otherwise the system's animation setting
 * decides. On Windows native messages are watched and a listener is called when that system
 * setting changes.
 */
#include "services/system_motion_preference.h"

#include <QCoreApplication>
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include "win32/motion.h"
#endif

// An explicit setting, even an empty one, takes the place of the environment variable.
SystemMotionPreference::SystemMotionPreference(SystemReader read, std::optional<QString> setting)
    : m_read(std::move(read)), m_setting(setting ? *setting : qEnvironmentVariable("KESTOVA_REDUCED_MOTION"))
{
    if (!m_read) {
#if defined(Q_OS_WIN)
        m_read = [] { return win32::ClientAreaAnimationsOn(); };
#else
        // Outside Windows the system setting is unknown, so only the text setting can reduce
        // motion.
        m_read = [] { return std::optional<bool>(); };
#endif
    }
#if defined(Q_OS_WIN)
    // Installed only when an application object already exists; without one, system changes are
    // not heard.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
#endif
}

SystemMotionPreference::~SystemMotionPreference()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool SystemMotionPreference::reducedFor(const QString &setting, std::optional<bool> systemShowsAnimations)
{
    // Case and surrounding spaces are ignored: " True " reduces motion, "0" keeps it, anything
    // else defers to the system.
    const QString s = setting.trimmed().toLower();
    if (s == QLatin1String("1") || s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("0") || s == QLatin1String("false"))
        return false;
    // Reduced only when the system is known to have animations off; unknown means full motion.
    return systemShowsAnimations.has_value() && !*systemShowsAnimations;
}

bool SystemMotionPreference::reducedMotion()
{
    // The system is read on every call, so a changed setting shows without a restart.
    return reducedFor(m_setting, m_read());
}

void SystemMotionPreference::setChangeListener(std::function<void()> changed)
{
    m_changed = std::move(changed);
}

void SystemMotionPreference::systemSettingChanged()
{
    // No listener set means the change is dropped.
    if (m_changed)
        m_changed();
}

bool SystemMotionPreference::nativeEventFilter(const QByteArray &, void *message, qintptr *)
{
#if defined(Q_OS_WIN)
    if (win32::IsAnimationSettingChange(message))
        systemSettingChanged();
#else
    Q_UNUSED(message);
#endif
    // False, so every message still goes on to Qt.
    return false;
}
