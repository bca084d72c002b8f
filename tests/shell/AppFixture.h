#pragma once

#include "shell/TvApp.h"

#include <gtest/gtest.h>

// One application object for a whole test program (there can be only one).
class AppTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        if (!s_app)
            s_app = new CTvApp(argc, argv);
    }

    CTvApp& App() { return *s_app; }

    static inline CTvApp* s_app = nullptr;
};
