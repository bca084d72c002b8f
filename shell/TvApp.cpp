/*
 * Provides the process-wide services of the running application: many software timers driven by
 * one Qt timer, and the pictures, colours, digits and cursors the screens draw with. The graphics
 * module has to be loaded first, because the palette, digit fonts and button graphic are read from
 * it. Freeing the module drops the fonts and the button graphic but keeps the palette. Colour
 * conversion also depends on the back buffer set from outside, and colour keys at 8 bits on the
 * green index found with the palette.
 */
#include "shell/TvApp.h"
#include "shell/AppWidgetHost.h"
#include "shell/HelpWindow.h"
#include "shell/ProgramCursors.h"
#include "shell/TvAppState.h"
#include "modules/graphics/GfxTable.h"
#include "picture/DibTypes.h"
#include "platform/Clock.h"
#include "resources/TvResources.h"
#include "screen/MainFrame.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimerEvent>

#include <cstdio>
#include <optional>

namespace
{
CTvApp* g_app = nullptr;

constexpr uint32_t kPureGreen = 0x0000FF00; // colour reference 0x00BBGGRR
} // namespace

CTvApp* GetTvApp() { return g_app; }

const CGraphicsModule* GetGraphicsModule() { return g_app ? g_app->GetGraphicsModule() : nullptr; }

const CDibPalette* GetAppPalette() { return g_app ? g_app->GetAppPalette() : nullptr; }

CTvApp::CTvApp(int& argc, char** argv)
    : QApplication(argc, argv), m_widgetHost(std::make_unique<CAppWidgetHost>(*this))
{
    g_app = this;
    // Dialogs and painted controls draw with this application's pictures.
    SetWidgetHost(m_widgetHost.get());
}

CTvApp::~CTvApp()
{
    // The body runs before the QApplication base is torn down, so the timer, the override cursor
    // and the cursor objects are released while Qt still works.
    StopTimer();
    RestoreArrowCursor();
    DeleteGdiObjects();
    FreeButtonGraphic();
    FreeDigitFonts();
    FreeGraphicsModule();
    // A host that was installed later in place of this one is left alone.
    if (&GetWidgetHost() == m_widgetHost.get())
        SetWidgetHost(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

QString CTvApp::GetAppDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

int CTvApp::TrackContextMenu(int index, int x, int y, QWidget* window)
{
    QMenuBar menus;
    if (!tvres::LoadMenuBar(kContextMenuId, menus) || index < 0 || index >= menus.actions().size())
        return -1;
    QMenu* popup = menus.actions().at(index)->menu();
    if (!popup)
        return -1;
    const QPoint at = window ? window->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    // exec runs a nested event loop and answers null when the menu is dismissed, which becomes
    // command 0. The frame is looked up only afterwards, and the command is returned even when
    // there is no frame to run it.
    QAction* chosen = popup->exec(at);
    const int command = chosen ? tvres::CommandOf(chosen) : 0;
    if (command != 0)
        if (CMainFrame* frame = GetMainFrame())
            frame->RunCommand(command);
    return command;
}

void CTvApp::ShowError(int stringId, const QString& text)
{
    // A handler replaces the box completely, and it alone receives stringId.
    if (m_messageHandler)
    {
        m_messageHandler(stringId, text);
        return;
    }
    QMessageBox::critical(nullptr, applicationDisplayName(), text);
}

// --- Software timers -----------------------------------------------------------

bool CTvApp::StartTimer(QObject* view)
{
    if (!view)
        return false;
    // Killing the earlier timer first, even one on another view, keeps a single timer driving
    // OnTimer.
    StopTimer();
    m_nTimerId = view->startTimer(kViewTimerMs);
    m_timerView = view;
    return m_nTimerId != 0;
}

void CTvApp::StopTimer()
{
    // m_timerView reads as null once the view is destroyed; its Qt timer went with it, so only the
    // members need clearing.
    if (m_nTimerId != 0 && m_timerView)
        m_timerView->killTimer(m_nTimerId);
    m_nTimerId = 0;
    m_timerView = nullptr;
}

namespace
{
// An entry without a target still counts as used while its start or interval is not 0.
bool IsFree(const CTvApp::SoftTimerEntry& e) { return e.start == 0 && e.interval == 0 && e.target.isNull(); }
} // namespace

int CTvApp::AddTimer(uint32_t interval, QObject* target, int mode)
{
    const uint32_t now = platform::TimeGetTime();
    // The lowest free slot is reused and live entries never move, so an index stays valid for as
    // long as its timer lives.
    for (std::size_t i = 0; i < m_timers.size(); ++i)
    {
        if (IsFree(m_timers[i]))
        {
            m_timers[i] = SoftTimerEntry{now, interval, target, mode};
            return static_cast<int>(i);
        }
    }
    m_timers.push_back(SoftTimerEntry{now, interval, target, mode});
    return static_cast<int>(m_timers.size() - 1);
}

void CTvApp::OnTimer()
{
    const uint32_t now = platform::TimeGetTime();
    // Indexed, not iterated: a target's handler may add timers (and so grow
    // the array) while it runs.
    for (std::size_t i = 0; i < m_timers.size(); ++i)
    {
        // The unsigned subtraction holds across a wrap of the clock: start 0xFFFFFFF0 and now 0x20
        // give 48 ms. An entry fires only when more than its interval has passed, so 100 ms
        // elapsed is not yet due for an interval of 100.
        if (IsFree(m_timers[i]) || m_timers[i].interval >= now - m_timers[i].start)
            continue;
        // A target destroyed meanwhile reads as none: the entry fires silently.
        if (QObject* target = m_timers[i].target.data())
        {
            QTimerEvent event(0);
            QCoreApplication::sendEvent(target, &event);
        }
        // A handler that gets OnTimer called again can shorten the array through the trimming
        // below, so the index is checked before the entry is touched.
        if (i >= m_timers.size())
            break;
        // The restart counts from the beginning of this pass, so missed periods are dropped, not
        // caught up. With ticks of exactly 100 ms, an interval of 250 fires every 300 ms.
        if (m_timers[i].mode == kTimerPeriodic)
            m_timers[i].start = now;
        else
            m_timers[i] = SoftTimerEntry{};
    }
    // Only free entries at the end are removed; a free one in the middle stays, or the indexes
    // behind it would shift.
    while (!m_timers.empty() && IsFree(m_timers.back()))
        m_timers.pop_back();
    m_timers.shrink_to_fit();
}

// --- Graphics module and palette ---------------------------------------------

bool CTvApp::LoadGraphicsModule()
{
    return LoadGraphicsModule((GetAppDir() + QString::fromLatin1(gfx::kModuleFileName)).toStdString());
}

bool CTvApp::LoadGraphicsModule(const std::string& path)
{
    // The old module goes before the new one is opened, so a failed load leaves none. The digit
    // fonts and the button graphic have to be created again after a successful one.
    FreeGraphicsModule();
    const QString name = QString::fromStdString(path).section(QLatin1Char('/'), -1);
    std::unique_ptr<CGraphicsModule> module;
    switch (CGraphicsModule::Open(path, module))
    {
    case CGraphicsModule::OpenResult::Ok:
        m_module = std::move(module);
        return true;
    case CGraphicsModule::OpenResult::Missing:
        ShowError(kMsgModuleMissing, QStringLiteral("ﾌｧｲﾙ [ %1 ] が見つかりません。\nｹﾞｰﾑを実行できません。").arg(name));
        return false;
    case CGraphicsModule::OpenResult::Foreign:
        ShowError(kMsgModuleForeign, QStringLiteral("ﾌｧｲﾙ [ %1 ] は不正なﾌｧｲﾙです。\nｹﾞｰﾑを実行できません。").arg(name));
        return false;
    }
    return false;
}

void CTvApp::FreeGraphicsModule()
{
    // What was made from the module goes before it.
    FreeButtonGraphic();
    FreeDigitFonts();
    m_module.reset();
}

bool CTvApp::CreateAppPalette()
{
    if (!m_module)
        return false;
    CDibSurface picture;
    if (!picture.LoadResource(gfx::id::kPalette, *m_module) || picture.GetBitCount() != 8)
        return false;
    std::unique_ptr<CDibPalette> palette = picture.CreatePalette(0);
    if (!palette || palette->GetEntryCount() == 0)
        return false;
    const std::vector<RgbQuad> table = palette->ToColorTable();
    // The nearest entry is taken, so the table need not hold pure green itself. Key and palette
    // are set only after the checks above, so a failure there keeps the earlier pair.
    m_greenKey = CDibSurface::FindNearest(static_cast<int>(table.size()), table.data(), 0x00FF00);
    m_palette = std::move(palette);
    return true;
}

uint32_t CTvApp::MakeSurfaceColor(uint32_t colour) const
{
    if (!m_backBuffer)
        return 0;
    switch (m_backBuffer->GetBitCount())
    {
    case 8:
    {
        if (!m_palette)
            return 0;
        const std::vector<RgbQuad> table = m_palette->ToColorTable();
        // colour is 0x00BBGGRR; the search takes B | G << 8 | R << 16.
        const uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
        // Red, 0x000000FF as a colour reference, arrives here as 0x00FF0000. A negative answer
        // from the search falls back to entry 0.
        const int index = CDibSurface::FindNearest(static_cast<int>(table.size()), table.data(), rgb);
        return PaletteIndex(static_cast<uint32_t>(index < 0 ? 0 : index));
    }
    case 16:
        // For example, 0x123456 becomes 0x103050.
        return colour & 0xF8F8F8;
    case 32:
        return colour;
    default:
        return 0;
    }
}

uint32_t CTvApp::GetTransparentColor(const CDibSurface& surface) const
{
    // Until CreateAppPalette has succeeded the key index is 0.
    if (surface.GetBitCount() == 8)
        return PaletteIndex(static_cast<uint32_t>(m_greenKey));
    return kPureGreen;
}

// --- Digit fonts and the button graphic --------------------------------------

bool CTvApp::CreateDigitFonts()
{
    FreeDigitFonts();
    if (!m_module)
        return false;
    for (int i = 0; i < kDigitFontCount; ++i)
    {
        auto surface = std::make_unique<CDibSurface>();
        // A failure here keeps the fonts already loaded and leaves the later ones null; DrawNumber
        // draws nothing for a null font.
        if (!surface->LoadBitmap16(gfx::DigitFonts()[static_cast<std::size_t>(i)].picture, *m_module))
            return false;
        m_digitFonts[static_cast<std::size_t>(i)] = std::move(surface);
    }
    return true;
}

void CTvApp::FreeDigitFonts()
{
    for (auto& font : m_digitFonts)
        font.reset();
}

CDibSurface* CTvApp::GetDigitFont(int font) const
{
    if (font < 0 || font >= kDigitFontCount)
        return nullptr;
    return m_digitFonts[static_cast<std::size_t>(font)].get();
}

void CTvApp::DrawNumber(CDibSurface& dst, const QRect& rect, long value, int font, int align, int colorRow) const
{
    const CDibSurface* glyphs = GetDigitFont(font);
    if (!glyphs)
        return;
    const gfx::DigitFont& f = gfx::DigitFonts()[static_cast<std::size_t>(font)];
    const bool negative = value < 0;
    // The magnitude as "%10ld" prints it, the leading blanks skipped; taken
    // unsigned so that the most negative value has one too.
    const unsigned long magnitude =
        negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    char text[32];
    std::snprintf(text, sizeof text, "%10lu", magnitude);
    const char* digits = text;
    while (*digits == ' ')
        ++digits;

    // The full width is needed before the first glyph is drawn, because centred and right
    // alignment derive the start from it.
    int width = 0;
    for (const char* c = digits; *c; ++c)
        width += f.width[*c - '0'];
    if (negative)
        width += f.minusWidth;

    const int left = rect.x();
    const int right = rect.x() + rect.width();
    // With x 10, width 100 and a number 30 wide, centred starts at 45 and right at 80. A
    // right-aligned number wider than the rectangle starts to the left of it.
    int x = align == kAlignCentre ? (left + right - width) / 2 : align == kAlignRight ? right - width : left;
    const int y = rect.y();
    const int rowY = gfx::DigitRowY(f);
    const bool second = colorRow == kRowSecond || (colorRow == kRowBySign && negative);
    const int srcY = second ? rowY + f.rowOffset : rowY;
    const uint32_t key = GetTransparentColor(*glyphs);

    // The minus is taken from the second colour row whatever colorRow asks for. A font whose
    // minusWidth is 0 shows only the magnitude.
    if (negative && f.minusWidth > 0)
    {
        glyphs->BltKeyed(dst, x, y, f.minusX, rowY + f.rowOffset, f.minusWidth, f.height, key);
        x += f.minusWidth;
    }
    for (const char* c = digits; *c; ++c)
    {
        const int d = *c - '0';
        glyphs->BltKeyed(dst, x, y, f.x[d], srcY, f.width[d], f.height, key);
        x += f.width[d];
    }
}

bool CTvApp::CreateButtonGraphic()
{
    FreeButtonGraphic();
    if (!m_module)
        return false;
    auto surface = std::make_unique<CDibSurface>();
    // The picture is loaded with the palette as it is now, null if none has been created, so the
    // palette should be made before this call.
    if (!surface->LoadResource(gfx::id::kButtonGraphic, *m_module, m_palette.get()))
        return false;
    m_buttonGraphic = std::move(surface);
    return true;
}

void CTvApp::FreeButtonGraphic() { m_buttonGraphic.reset(); }

// --- Cursors ---------------------------------------------------------------------

bool CTvApp::LoadCursors()
{
    // Ids 907 to 911 occur twice in the table, and each entry gets a QCursor of its own. A failure
    // stops the loop and keeps the cursors made so far.
    for (int i = 0; i < kCursorCount; ++i)
    {
        std::optional<QCursor> cursor = MakeProgramCursor(kCursorIds[static_cast<std::size_t>(i)]);
        if (!cursor)
            return false;
        m_cursors[static_cast<std::size_t>(i)] = std::make_unique<QCursor>(*cursor);
    }
    return true;
}

const QCursor* CTvApp::GetCursor(int entry) const
{
    if (entry < 0 || entry >= kCursorCount)
        return nullptr;
    return m_cursors[static_cast<std::size_t>(entry)].get();
}

void CTvApp::SetBusyCursor()
{
    m_busy = 1;
    const QCursor* cursor = GetCursor(kBusyCursorEntry);
    // Before LoadCursors has filled the busy entry, Qt's own help cursor stands in.
    const QCursor shown = cursor ? *cursor : QCursor(Qt::WhatsThisCursor);
    // Qt stacks override cursors. Pushing once and changing that entry on repeated calls lets a
    // single RestoreArrowCursor undo them all.
    if (m_overrideSet)
    {
        changeOverrideCursor(shown);
    }
    else
    {
        setOverrideCursor(shown);
        m_overrideSet = true;
    }
}

void CTvApp::RestoreArrowCursor()
{
    m_busy = 0;
    // Without this check a call with no busy cursor set would pop an override pushed by other
    // code.
    if (m_overrideSet)
    {
        restoreOverrideCursor();
        m_overrideSet = false;
    }
}

void CTvApp::DeleteGdiObjects()
{
    // GetCursor answers null from here on, until LoadCursors runs again.
    for (auto& cursor : m_cursors)
        cursor.reset();
}
