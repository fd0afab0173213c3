#pragma once
// The texts of the save and load menus (CP932).
namespace halvex::system::slot_texts {

inline constexpr const char* empty_slot_text = "\x83\x66\x81[\x83^\x96\xB3\x82\xB5"; // データ無し
inline constexpr const char* auto_label = "\x8E\xA9\x93\xAE";                        // 自動
inline constexpr const char* interrupt_label = "\x92\x86\x92\x66";                   // 中断
inline constexpr const char* page_label = "\x83y\x81[\x83W";                         // ページ
inline constexpr const char* save_label = "\x83Z\x81[\x83u";                         // セーブ
inline constexpr const char* load_label = "\x83\x8D\x81[\x83h";                      // ロード
inline constexpr const char* back_label = "\x82\xE0\x82\xC7\x82\xE9";                // もどる
inline constexpr const char* copy_label = "\x83R\x83s\x81[";                         // コピー
inline constexpr const char* move_label = "\x88\xDA\x93\xAE";                        // 移動
inline constexpr const char* delete_label = "\x8D\xED\x8F\x9C";                      // 削除
inline constexpr const char* import_prompt_format =
    "\x81w%s\x81x\x82\xA9\x82\xE7\x88\xF8\x82\xAB\x8Cp\x82\xAE\x83\x66\x81[\x83^"
    "\x82\xF0\x91I\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2"; // 『%s』から引き継ぐデータを選んでください
inline constexpr const char* copy_prompt =
    "\x83R\x83s\x81[\x82\xB7\x82\xE9\x83\x66\x81[\x83^"
    "\x82\xF0\x91I\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2"; // コピーするデータを選んでください
inline constexpr const char* move_prompt =
    "\x88\xDA\x93\xAE\x82\xB7\x82\xE9\x83\x66\x81[\x83^"
    "\x82\xF0\x91I\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2"; // 移動するデータを選んでください
inline constexpr const char* delete_prompt =
    "\x8D\xED\x8F\x9C\x82\xB7\x82\xE9\x83\x66\x81[\x83^"
    "\x82\xF0\x91I\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2"; // 削除するデータを選んでください
inline constexpr const char* copy_target_prompt =
    "\x83R\x83s\x81[\x90\xE6\x82\xF0\x91I\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2"; // コピー先を選んでください
inline constexpr const char* move_target_prompt =
    "\x88\xDA\x93\xAE\x90\xE6\x82\xF0\x91I\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2"; // 移動先を選んでください
inline constexpr const char* delete_question_format =
    "%03d\x81w%"
    "s\x81x\x82\xF0\r\n\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x81\x42\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7"
    "\x82\xA9\x81H"; // %03d『%s』を 削除します。よろしいですか？
inline constexpr const char* copy_question_format =
    "%03d\x81w%s\x81x\x82\xF0\r\n%03d\x81w%"
    "s\x81x\x82\xC9\r\n\x8F\xE3\x8F\x91\x82\xAB\x83R\x83s\x81["
    "\x82\xB5\x82\xDC\x82\xB7\x81\x42\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9"
    "\x81H"; // %03d『%s』を %03d『%s』に 上書きコピーします。よろしいですか？
inline constexpr const char* load_forbidden_text =
    "\x83\x8D\x81[\x83h\x8B\xD6\x8E~\x82\xC5\x82\xB7\x81\x42"; // ロード禁止です。
inline constexpr const char* save_forbidden_text =
    "\x83Z\x81[\x83u\x8B\xD6\x8E~\x82\xC5\x82\xB7\x81\x42";                    // セーブ禁止です。
inline constexpr const char* notice_caption = "\x82\xA8\x92m\x82\xE7\x82\xB9"; // お知らせ

} // namespace halvex::system::slot_texts
