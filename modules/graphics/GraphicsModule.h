#pragma once

#include "platform/ResourceModule.h"

#include <memory>
#include <string>

// The graphics module loaded from its file: a shared library beside the
// program that holds the palette, the pictures and the archives (see
// GfxTable.h) and answers through a small C interface:
//
//   int tvgfx_load_string(unsigned id, char* buffer, int size);
//       copies string id (at most size - 1 bytes and a terminating zero);
//       answers the bytes copied, 0 when there is no such string
//   const unsigned char* tvgfx_find_resource(const char* type, const char* name,
//                                            unsigned long* size);
//       type and name are "#<decimal>" or a text; null when there is none
class CGraphicsModule : public platform::CResourceModule
{
public:
    enum class OpenResult
    {
        Ok,
        // The file is missing or is no loadable module.
        Missing,
        // The module's identity text is not the one this program holds.
        Foreign,
    };

    ~CGraphicsModule() override;
    CGraphicsModule(const CGraphicsModule&) = delete;
    CGraphicsModule& operator=(const CGraphicsModule&) = delete;

    // Opens the module at an absolute path (never through a search path) and
    // compares its string 1 with the identity text; a foreign module is
    // unloaded again. out is set only on Ok.
    static OpenResult Open(const std::string& path, std::unique_ptr<CGraphicsModule>& out);
    // The same with a given identity text (tests).
    static OpenResult Open(const std::string& path, const std::string& identity,
                           std::unique_ptr<CGraphicsModule>& out);

    // String id of the module, at most maxBytes bytes; empty when it has none.
    std::string LoadString(unsigned id, int maxBytes = 127) const;

    std::span<const uint8_t> FindResource(const platform::ResourceName& type,
                                          const platform::ResourceName& name) const override;

    const std::string& GetPath() const { return m_path; }

private:
    using LoadStringFn = int (*)(unsigned, char*, int);
    using FindResourceFn = const unsigned char* (*)(const char*, const char*, unsigned long*);

    CGraphicsModule() = default;

    void* m_handle = nullptr;
    LoadStringFn m_loadString = nullptr;
    FindResourceFn m_findResource = nullptr;
    std::string m_path;
};
