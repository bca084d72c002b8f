/*
 * Remembers the constructed host, so that TestHost() can return it while it lives.
 */
#include "tests/app/widgets/WidgetTestHost.h"

namespace
{
CWidgetTestHost* g_testHost = nullptr;
}

CWidgetTestHost::CWidgetTestHost()
{
    g_testHost = this;
}

CWidgetTestHost::~CWidgetTestHost() { g_testHost = nullptr; }

CWidgetTestHost& TestHost() { return *g_testHost; }
