#pragma once
// cw.ini helpers. Each call opens the file, does one thing and closes it again: no settings
// object is kept, so every reader sees what was last written. Sections and keys match without
// regard to case; every value is a string; what is written is UTF-8, and a write leaves every
// line it does not change byte for byte as it was.
#include <QString>

namespace korvel {

class Prompt;

// Whether the settings file exists; when not and prompt is given, says so.
bool SettingsFilePresent(const QString& file, Prompt* prompt);

QString ReadSetting(const QString& file, const QString& section, const QString& key,
                    const QString& defaultValue);
// False when the file cannot be written.
bool WriteSetting(const QString& file, const QString& section, const QString& key,
                  const QString& value);
// True when the key is present, whatever its value (an empty value counts).
bool SettingExists(const QString& file, const QString& section, const QString& key);
bool DeleteSetting(const QString& file, const QString& section, const QString& key);

// A run parameter of [RunParams] is on when its value is "0", which is also the default.
bool RunParamOn(const QString& file, const QString& key);

} // namespace korvel
