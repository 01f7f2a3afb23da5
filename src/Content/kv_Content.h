#pragma once

#include "Content/kv_EngineSettings.h"
#include "Content/kv_OpusDescription.h"

#include <string>

namespace Korvane
{
    struct SContentDesc;

    enum EContentKind : int
    {
        CONTENT_KIND_SCRIPTS = 0, // loose ".script" files under "Content\"
        CONTENT_KIND_PAK = 1,     // the content package
    };

    // The one source everything the production consists of is read from.
    // Users that must tell the sources apart test GetKind() == CONTENT_KIND_PAK.
    class CContent
    {
    public:
        static constexpr const char* ENGINE_SCRIPT = "Engine.script";
        static constexpr const char* OPUS_SCRIPT = "Opus.script";
        static constexpr const char* NODES_FOLDER = "Nodes";
        // The package holds one scene script, whatever scene is asked for.
        static constexpr const char* PAK_SCENE_KEY = "Nodes\\Scene_Quellory.script";

        explicit CContent(int iKind) : m_iKind(iKind) {}
        virtual ~CContent() = default;

        CContent(const CContent&) = delete;
        CContent& operator=(const CContent&) = delete;

        // Each returns whether the script held the entity it looks for; a
        // missing script or entity leaves the description unchanged.
        virtual bool LoadScene(const std::string& strSceneName, SContentDesc* pDesc) = 0;
        virtual bool LoadOpus(SOpusDescription* pDesc) = 0;
        virtual SEngineSettings LoadEngine() = 0;

        int GetKind() const { return m_iKind; }

    private:
        int m_iKind;
    };

    // Makes the global content source: kind 0 the loose scripts under
    // strRootFolder + "Content\", kind 1 the package strRootFolder + stem +
    // ".dat". False, with a message in the message buffer and no source, for a
    // package that cannot be opened or read and for an unknown kind.
    bool CreateContent(const std::string& strRootFolder, const std::string& strTitle, const std::string& strStem, int iKind);
    CContent* GetContent();
    void DestroyContent();
}
