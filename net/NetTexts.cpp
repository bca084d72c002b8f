#include "net/NetTexts.h"

#include "net/TvCom.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

namespace nettext
{
namespace
{
struct CodeText
{
    uint32_t code;
    const char* text;
};

// Sorted by code.
constexpr CodeText kStatusTexts[] = {
    {0x00000000u, "正常終了"},
    {0x8000000Au, "非同期送信で、キューへの設定が成功するところまで処理が進んだことを示します。"},
    {0x80004001u, "このインプリメンテーションでは，指定された関数はサポートされていません。"},
    {0x80004002u, "そのインタフェースはサポートされていません。"},
    {0x80004005u, "定義されていないエラー状況です。"},
    {0x80040110u, "NULL以外の値が通知されました。\n（the pUnkOuter parameter in DirectPlayCreate, "
                  "DirectPlayLobbyCreate, IDirectPlayLobby::Connect）"},
    {0x8007000Eu, "要求されたオペレーションの実行に必要なメモリが足りません。"},
    {0x80070057u, "関数に渡された一つ以上のパラメータが不正確です。"},
    {0x88770005u, "このオブジェクトは既に初期化されています。"},
    {0x8877000Au, "ゲームが満員か，間違ったパスワードが与えられました。"},
    {0x88770014u, "現在アクティブなプレイヤーがいるので、要求された操作を実行することができません。"},
    {0x8877001Eu, "与えられたバッファは，要求されたデータを収容するのに十分な長さではありません。"},
    {0x88770028u, "プレイヤーをセッションに追加できません。"},
    {0x88770032u, "新しいグループを作成できません。"},
    {0x8877003Cu, "新しいプレイヤーを作成できません。"},
    {0x88770046u, "新しいセッションを作成できません。"},
    {0x88770050u, "DirectPlay オブジェクトの特性はまだ確かめられていません。"},
    {0x8877005Au, "例外的なエラーが発生しました。"},
    {0x88770078u, "関数に渡されたフラグが無効です。"},
    {0x88770082u, "DirectPlay オブジェクトを指すポインタが無効です。"},
    {0x88770096u, "プレイヤーID は，このゲームで有効なプレイヤーIDとして認識されません。"},
    {0x8877009Bu, "グループID は、このゲームで有効なグループIDとして認識されません。"},
    {0x887700A0u, "DirectPlay で隠されている通信リンクでは，この関数を実行できません。"},
    {0x887700AAu, "通信リンクが確立していません。"},
    {0x887700BEu, "受信されたメッセージはありません。"},
    {0x887700C8u,
     "ネーム・サーバが見つからないか，作成されていません。プレイヤーの作成にはネーム・サーバが必要です。"},
    {0x887700D2u, "このゲームに対してのプレイヤーが作成されていません。"},
    {0x887700DCu, "このゲームには既存のセッションはありません。"},
    {0x887700E6u, "送信データサイズがバッファサイズをオーバーしました。"},
    {0x887700F0u, "指定された時間内でのオペレーションの終了が出来ませんでした。"},
    {0x887700FAu, "このインプリメンテーションでは，指定された関数は無効です。"},
    {0x8877010Eu, "DirectPlay メッセージ・キューがいっぱいです。"},
    {0x88770118u, "Open コールの途中で，ユーザにより接続プロセスがキャンセルされました。"},
    {0x88770122u, "新しいセッションでサーバーを作成できませんでした。"},
    {0x8877012Cu, "接続されているプレイヤーが失われました。"},
    {0x88770136u, "接続しているセッションが失われました。"},
    {0x88770140u, "要求されたオブジェクトが初期化されていません。"},
    {0x8877014Au, "セッションは、新しいプレーヤーを受け付けていません。"},
    {0x88770154u, "パスワードが必要なセッションに参加しようとしたときに、無効なパスワードが指定されました。"},
    {0x8877015Eu, "このメソッドは、ネットワークに接続中です。"},
    {0x88770168u, "データの送信中にサービス プロバイダ接続がリセットされました。"},
    {0x88770172u, "メッセージ ID が有効でありません。"},
    {0x8877017Cu, "メッセージがグループのメンバに既に送信されているグループ "
                  "メッセージであるために、取り消すことができませんでした。"},
    {0x88770186u, "指定された優先順位が、許可されている優先順位の範囲外 (0 以上 65535 以下) でした。"},
    {0x887701A4u, "操作は、完了前に取り消されました。"},
    {0x887703E8u, "与えられたバッファは、データを収容するのに大きすぎます。"},
    {0x887703F2u, "アプリケーションを実行することができません。"},
    {0x887703FCu, "まだアプリケーションを開始することはできません。"},
    {0x88770406u, "関数に渡されたインタフェースパラメータが無効です。"},
    {0x8877041Au, "不明なアプリケーションが指定されました。"},
    {0x8877042Eu, "DirectPlayLobby機能を持ったアプリケーションではありません。"},
    {0x887707D0u, "指定されたパスワードまたは証明書が認証できませんでした。"},
    {0x887707DAu, "証明書が指定されず、また証明書を要求するセキュリティ サポート プロバイダ インターフェイス "
                  "(SSPI) をロードできません。"},
    {0x887707E4u, "要求された情報がデジタル式に暗号化できませんでした。"},
    {0x887707EEu, "要求された情報に、デジタル署名できませんでした。"},
    {0x887707F8u, "ソフトウェア セキュリティ パッケージをロードできません。"},
    {0x88770802u, "DPSECURITYDESC 構造体で要求された暗号化のタイプは使用できません。"},
    {0x8877080Cu,
     "証明書が指定されず、また暗号化サービスで使用する CryptoAPI パッケージ (CAPI) をロードできません。"},
    {0x88770816u, "プレーヤー アプリケーションまたはクライアント "
                  "アプリケーションがログオンされていないので、処理を実行できません。"},
    {0x88770820u, "証明書が要求されているのに、証明書が指定されていないか、または証明書が無効であるため、セッ"
                  "ションを開くことができませんでした。"},
    {0x887726ACu, "ネットワークを２重に初期化しようとしました。"},
    {0x887726B6u, "ネットワーク機能の初期化に失敗しました。"},
    {0x887726C0u, "ネットワーク機能が正しく初期化されていません。"},
};

constexpr const char* kNoSuchCode = "該当するエラーコードがありません。";

// One row of the exchange failures: the text of each phase group.
struct ExchangeRow
{
    const char* entry;     // phase 1
    const char* game;      // phases 2-5
    bool gameDisconnects;  // the game phases end the connection instead of going to the lobby
    const char* assistant; // phase 6
    const char* watching;  // phase 7
};

// Codes 2 to 7.
constexpr ExchangeRow kExchangeRows[] = {
    {"指定プレイヤーは存在しません。ホストとの接続を解除します。",
     "指定プレイヤーは存在しません。ゲームを中止します。", false,
     "指定プレイヤーは存在しません。アシスタントは使用できません。",
     "指定プレイヤーは存在しません。観戦できません。"},
    {"指定プレイヤーのユーザーデータが見つかりません。ホストとの接続を解除します。",
     "指定プレイヤーのユーザーデータが見つかりません。ゲームを中止します。", false,
     "指定プレイヤーのユーザーデータが見つかりません。アシスタントは使用できません。",
     "指定プレイヤーのユーザーデータが見つかりません。観戦できません。"},
    {"ユーザーデータの交換のためのバッファサイズが不正です。ホストとの接続を解除します。",
     "ユーザーデータの交換のためのバッファサイズが不正です。ホストとの接続を解除します。", true,
     "ユーザーデータの交換のためのバッファサイズが不正です。アシスタントは使用できません。",
     "ユーザーデータの交換のためのバッファサイズが不正です。観戦できません。"},
    {"必要なメモリが不足しています。ホストとの接続を解除します。",
     "必要なメモリが不足しています。ホストとの接続を解除します。", true,
     "必要なメモリが不足しています。アシスタントは使用できません。",
     "必要なメモリが不足しています。観戦できません。"},
    {"相手からの応答がありません。ホストとの接続を解除します。",
     "相手からの応答がありません。ゲームを中止します。", false,
     "ホストからの応答がありません。アシスタントは使用できません。",
     "ホストからの応答がありません。観戦できません。"},
    {"ユーザーデータをホストに保存することができませんでした。ホストとの接続を解除します。",
     "ユーザーデータをホストに保存することができませんでした。ゲームを中止します。", false,
     "アシスタント、または観戦者のデータをホストに保存しようとしました。",
     "アシスタント、または観戦者のデータをホストに保存しようとしました。"},
};

constexpr const char* kFileTexts[] = {
    nullptr,
    "未定義エラー",
    nullptr,
    "不正パス",
    "オープン ファイル数超過",
    "ファイル アクセス禁止",
    "不正ファイル ハンドル使用",
    "作業中のカレント ディレクトリの削除不可",
    "ディレクトリ フル",
    "ファイル ポインタ設定エラー",
    "ハードウェア エラー",
    "SHARE.EXE 未ロードまたは共有領域ロック済み",
    "ロック済み領域のロック要求",
    "ディスク フル",
    "ファイルの終わりに到達",
};

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
} // namespace

const char* StatusText(uint32_t code)
{
    const auto* end = std::end(kStatusTexts);
    const auto* it = std::lower_bound(std::begin(kStatusTexts), end, code,
                                      [](const CodeText& row, uint32_t c) { return row.code < c; });
    return it != end && it->code == code ? it->text : kNoSuchCode;
}

ExchangeError ExchangeErrorOf(uint32_t code, int32_t phase)
{
    if (code < 2 || code > 7)
        return {ExchangeAction::kDisconnect, "規定外のエラーが発生しました。ホストとの接続を解除します。"};
    const ExchangeRow& row = kExchangeRows[code - 2];
    switch (phase)
    {
    case CTvCom::kExEntry:
        return {ExchangeAction::kDisconnect, row.entry};
    case CTvCom::kExMasterRecv:
    case CTvCom::kExMasterSend:
    case CTvCom::kExMemberFirst:
    case CTvCom::kExMemberSecond:
        return {row.gameDisconnects ? ExchangeAction::kDisconnect : ExchangeAction::kLobby, row.game};
    case CTvCom::kExAssistant:
        return {ExchangeAction::kNotice, row.assistant};
    case CTvCom::kExWatch:
        return {ExchangeAction::kNotice, row.watching};
    default:
        return {};
    }
}

const char* FileErrorText(int cause)
{
    if (cause < 0 || cause >= static_cast<int>(std::size(kFileTexts)))
        return nullptr;
    return kFileTexts[cause];
}

int FileErrorCauseOfErrno(int error)
{
    switch (error)
    {
    case 0:
        return kCauseNone;
    case ENOENT:
        return kCauseNotFound;
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return kCauseBadPath;
    case EMFILE:
    case ENFILE:
        return kCauseTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
        return kCauseAccessDenied;
    case EBADF:
        return kCauseInvalidHandle;
    case EBUSY:
    case ETXTBSY:
        return kCauseSharingViolation;
    case ENOSPC:
    case EDQUOT:
        return kCauseDiskFull;
    case EIO:
        return kCauseHardIO;
    case ESPIPE:
        return kCauseBadSeek;
    default:
        return kCauseGeneric;
    }
}

int FileErrorCause(const std::error_code& error)
{
    if (!error)
        return kCauseNone;
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return FileErrorCauseOfErrno(error.value());
    return kCauseGeneric;
}

std::string CheckPasswordForm(const std::string& password)
{
    if (password.size() < kPasswordMin)
    {
        char text[96];
        std::snprintf(text, sizeof text, "ﾊﾟｽﾜｰﾄﾞは半角で%d文字以上必要です。",
                      static_cast<int>(kPasswordMin));
        return text;
    }
    if (!std::all_of(password.begin(), password.end(), IsAlnum))
        return "ﾊﾟｽﾜｰﾄﾞとして使用できる文字は英数字(大文字小文字は区別)のみです。";
    return {};
}

std::string CheckPassword(const std::string& password)
{
    if (password.empty())
        return "ﾊﾟｽﾜｰﾄﾞを入力してください。";
    return CheckPasswordForm(password);
}
} // namespace nettext
