/*
 * Keeps the single content source behind one owning pointer; creating or destroying a source
 * invalidates whatever GetContent returned earlier.
 */
#include "Content/kv_Content.h"

#include "Content/kv_ContentPak.h"
#include "Content/kv_ContentScript.h"
#include "Core/kv_Message.h"

namespace Korvane
{
    namespace
    {
        CContent* g_pContent = nullptr;
    }

    bool CreateContent(const std::string& strRootFolder, const std::string& strTitle, const std::string& strStem, int iKind)
    {
        // Runs before the kind is checked, so even a failed call, say with kind 7, drops the
        // previous source.
        DestroyContent();
        switch (iKind)
        {
        case CONTENT_KIND_SCRIPTS:
            g_pContent = new CContentScript(strRootFolder, strTitle);
            return true;
        case CONTENT_KIND_PAK:
        {
            CContentPak* pPak = new CContentPak(strRootFolder, strStem + ".dat");
            // Published only once ready, so GetContent stays null after a failure.
            if (!pPak->IsReady())
            {
                delete pPak; // the reason is in the message buffer
                return false;
            }
            g_pContent = pPak;
            return true;
        }
        default:
            SetLastMessage("Unknown content kind: %d", iKind);
            return false;
        }
    }

    CContent* GetContent()
    {
        return g_pContent;
    }

    void DestroyContent()
    {
        delete g_pContent;
        // Lets a repeated destroy delete null, which does nothing.
        g_pContent = nullptr;
    }
}
