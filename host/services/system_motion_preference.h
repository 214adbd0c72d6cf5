#pragma once

#include "core/platform/services.h"

#include <QAbstractNativeEventFilter>
#include <QString>
#include <functional>
#include <optional>

// The system's wish for reduced motion. The setting KESTOVA_REDUCED_MOTION ("1" or "true": reduce,
// "0" or "false": do not) decides when it is set; otherwise Windows' "Show animations in
// Windows" (off means reduce), which is followed while the program runs. Elsewhere, without the
// setting, motion is not reduced.
class SystemMotionPreference final : public platform::MotionPreference, private QAbstractNativeEventFilter {
public:
    // Whether the system shows animations; none when it has no such setting.
    using SystemReader = std::function<std::optional<bool>()>;
    // `read` replaces the system's setting (tests); `setting` replaces KESTOVA_REDUCED_MOTION.
    explicit SystemMotionPreference(SystemReader read = {}, std::optional<QString> setting = std::nullopt);
    ~SystemMotionPreference() override;

    bool reducedMotion() override;
    void setChangeListener(std::function<void()> changed) override;

    // The system said the setting changed: the listener is told.
    void systemSettingChanged();

    // The answer for the setting's text and the system's setting.
    static bool reducedFor(const QString &setting, std::optional<bool> systemShowsAnimations);

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    SystemReader m_read;
    QString m_setting;
    std::function<void()> m_changed;
};
