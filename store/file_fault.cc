#include "store/file_fault.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

const char* faultText(int cause) {
    switch (cause) {
    case NotARegularFile: return "通常のファイルではありません";
    case ChangedOnDisk: return "他のプログラムが変更しました";
    case UntrustedLink: return "共有フォルダにある他のユーザーのシンボリックリンクです";
    case HardLinked: return "ほかの名前(ハードリンク)を持つファイルです";
    case JournalDamaged: return "保存前の内容の控えが壊れています";
    case NoJournalHome: return "保存前の内容の控えを置ける場所がありません";
    case NotTheSameFile: return "別のファイルに置き換えられています";
    case SymbolicLinkFound: return "シンボリックリンクです";
    case ENOENT: return "ファイルがありません";
    case EACCES:
    case EPERM: return "アクセスが許可されていません";
    case EROFS: return "読み出し専用のファイルシステムです";
    case ENOSPC:
    case EDQUOT: return "ディスクに空きがありません";
    case EFBIG: return "ファイルの大きさの上限を超えます";
    case EIO: return "入出力エラーです";
    case EISDIR: return "フォルダです";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ELOOP: return "シンボリックリンクが多すぎます";
    case ENAMETOOLONG: return "名前が長すぎます";
    case ENOTDIR: return "パスの途中がフォルダではありません";
    case EMLINK: return "リンクが多すぎます";
    case ENOLCK: return "ロックできません";
    case ENOMEM: return "メモリが足りません";
    case EBUSY:
    case ETXTBSY: return "使用中です";
    default: break;
    }
    // Anything else in the system's words and by its number; the buffer
    // serves one message at a time. The words are the C locale's (only the
    // character type of the user's locale is ever taken): plain ASCII.
    static char other[160];
    std::snprintf(other, sizeof other, "%s (エラー番号 %d)", std::strerror(cause), cause);
    return other;
}
