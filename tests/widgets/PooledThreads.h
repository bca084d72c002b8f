#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// Qt joins the threads of its pool when the application object goes, but a
// joined thread can still be on its way out of the system, holding the last
// reference to its thread data: the leak check at the program's exit, if it
// comes first, reports that data as lost. The test programs wait until no
// pooled thread of Qt's is left before they return (a few seconds at most).
inline bool QtPooledThreadsLeft()
{
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with("Thread (pooled)"))
            return true;
    }
    return false;
}

inline void WaitForQtPooledThreadsToExit()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (QtPooledThreadsLeft() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
