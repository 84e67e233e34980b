#pragma once
// Qt's own texts (message-box and standard-dialog buttons: 确定, 取消, 是, 否 …) in Chinese,
// from the translations installed with Qt.
namespace korvel {

// False when the translation file is missing or unreadable; Qt's texts then stay English.
bool LoadQtTranslations();

} // namespace korvel
