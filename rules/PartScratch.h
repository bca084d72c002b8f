#pragma once

#include <memory>
#include <vector>

// A large working object (a candidate list, a working hand model) borrowed
// for the length of one call. The hand analysis runs in the computer players'
// inner loops: its candidate lists are far too big for the stack and must not
// be allocated on every call, so each thread keeps the objects it has used
// and lends them out again. Nested calls borrow further objects; nothing is
// shared between threads. A borrowed object holds whatever its last user left
// in it.
template <typename T> class CScratch
{
public:
    CScratch()
    {
        auto& pool = Pool();
        if (pool.empty())
        {
            m_Object = std::make_unique<T>();
        }
        else
        {
            m_Object = std::move(pool.back());
            pool.pop_back();
        }
    }
    ~CScratch() { Pool().push_back(std::move(m_Object)); }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;

    T& operator*() { return *m_Object; }
    T* operator->() { return m_Object.get(); }

private:
    static std::vector<std::unique_ptr<T>>& Pool()
    {
        thread_local std::vector<std::unique_ptr<T>> pool;
        return pool;
    }

    std::unique_ptr<T> m_Object;
};
