/*
 * Turns a block's type name into a sequence content through one table of names and factories.
 * MakeSequenceContent looks the type up ignoring case, calls its factory and falls back to a null
 * content, so its caller gets an object even for an unknown type or a factory that returns null.
 * The table is shared state that can change at run time: SetSequenceContentFactory sets the
 * factory of a listed type, as RegisterSceneContent does for the scene types. That has to happen
 * before contents of those types are made.
 */
#include "Sequencer/kv_SequenceContentTypes.h"

#include "Assets/kv_AssetsManager.h"
#include "Audio/kv_Sound.h"
#include "Content/kv_Entity.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Sequencer/kv_SeqeunceContentNull.h"
#include "Sequencer/kv_SeqeunceContentSequence.h"
#include "Sequencer/kv_SeqeunceContentSound.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceContentEffect.h"
#include "Sequencer/kv_SequenceContentImage.h"
#include "Sequencer/kv_SequenceContentMotionBlur.h"

namespace Korvane
{
    namespace
    {
        CSequenceContent* MakeNull(const SSequenceContentRead& read)
        {
            return MakeNullSequenceContent(read.m_strName);
        }

        void SayUnresolvedContentName(const SSequenceContentRead& read, const char* szInstead)
        {
            const std::string strOwner = read.m_pContent != nullptr ? read.m_pContent->GetCategoryRef() + " " + read.m_pContent->GetNameRef() : "CONTENT";
            SetUnresolvedNameMessage(strOwner.c_str(), "NAME", read.m_strName.c_str(), szInstead);
        }

        CSequenceContent* MakeSound(const SSequenceContentRead& read)
        {
            CSound* pSound = nullptr;
            if (read.m_pAssetsManager != nullptr)
            {
                pSound = dynamic_cast<CSound*>(read.m_pAssetsManager->FindSound(read.m_strName));
                // The content is made with a null sound all the same, so the block keeps its kind
                // and its name. Without an assets manager nothing is looked up and no message is
                // set.
                if (pSound == nullptr)
                    SayUnresolvedContentName(read, "the block plays no sound");
            }
            CSeqeunceContentSound* pContent = new CSeqeunceContentSound(pSound);
            pContent->SetData(new SSequenceContentData(SEQUENCE_CONTENT_SOUND, read.m_strName));
            return pContent;
        }

        CSequenceContent* MakeSequence(const SSequenceContentRead& read)
        {
            CSequence* pSequence = nullptr;
            if (read.m_pAssetsManager != nullptr)
            {
                pSequence = dynamic_cast<CSequence*>(read.m_pAssetsManager->FindSequence(read.m_strName));
                // As with sounds, an unknown name still gives a content of the sequence kind, not
                // a null content.
                if (pSequence == nullptr)
                    SayUnresolvedContentName(read, "the block plays nothing");
            }
            CSeqeunceContentSequence* pContent = new CSeqeunceContentSequence(pSequence);
            pContent->SetData(new SSequenceContentData(SEQUENCE_CONTENT_SEQUENCE, read.m_strName));
            return pContent;
        }

        struct SContentType
        {
            const char* m_szType;
            FSequenceContentFactory m_pfnFactory;
        };

        // The factories can be replaced but the set of names is fixed, so a new type needs a row
        // here. A null factory marks a known type that waits for SetSequenceContentFactory. The
        // effect types share one factory, which receives the type name with the read.
        SContentType g_ContentTypes[] = {
            {"ANIMATION", nullptr},
            {"SCENE", nullptr},
            {"NULL", &MakeNull},
            {"SEQUENCE", &MakeSequence},
            {"SOUND", &MakeSound},
            {"MOTION_BLUR", &MakeMotionBlurContent},
            {"IMAGE", &MakeImageContent},
            {"ASCII", &MakePostProcessingContent},
            {"BRIGHTNESS", &MakePostProcessingContent},
            {"DISTORTION", &MakePostProcessingContent},
            {"FADE", &MakePostProcessingContent},
            {"FADE2", &MakePostProcessingContent},
            {"FLASH", &MakePostProcessingContent},
            {"GLITCH_HORIZONTAL", &MakePostProcessingContent},
            {"GRAYSCALE", &MakePostProcessingContent},
            {"HALFTONE", &MakePostProcessingContent},
            {"OLD_FILM", &MakePostProcessingContent},
            {"NOISE", &MakePostProcessingContent},
            {"NOISE2", &MakePostProcessingContent},
            {"NEGATIVE", &MakePostProcessingContent},
            {"PIXELATE", &MakePostProcessingContent},
            {"PIXELATE2", &MakePostProcessingContent},
            {"RIPPLE", &MakePostProcessingContent},
            {"SCANLINES", &MakePostProcessingContent},
            {"SEPIA", &MakePostProcessingContent},
            {"SHAKE", &MakePostProcessingContent},
            {"SHOCKWAVE", &MakePostProcessingContent},
            {"SMOKE", &MakePostProcessingContent},
            {"TWIRL", &MakePostProcessingContent},
            {"VECTORIZATION", &MakePostProcessingContent},
        };

        SContentType* FindType(const std::string& strType)
        {
            // The result points into the table itself, which lets SetSequenceContentFactory write
            // through it. The first match wins, so a second row with the same name would never be
            // reached.
            for (SContentType& type : g_ContentTypes)
                if (EqualsNoCase(strType, type.m_szType))
                    return &type;
            return nullptr;
        }
    }

    bool SetSequenceContentFactory(const std::string& strType, FSequenceContentFactory pfnFactory)
    {
        SContentType* pType = FindType(strType);
        if (pType == nullptr)
            return false;
        pType->m_pfnFactory = pfnFactory;
        return true;
    }

    FSequenceContentFactory GetSequenceContentFactory(const std::string& strType)
    {
        const SContentType* pType = FindType(strType);
        // Null has two meanings: the type is unknown, or it is listed without a factory. For
        // "scene" before registration this gives null while IsSequenceContentType gives true.
        return pType != nullptr ? pType->m_pfnFactory : nullptr;
    }

    bool IsSequenceContentType(const std::string& strType)
    {
        return FindType(strType) != nullptr;
    }

    CSequenceContent* MakeSequenceContent(const SSequenceContentRead& read)
    {
        const FSequenceContentFactory pfnFactory = GetSequenceContentFactory(read.m_strType);
        CSequenceContent* pContent = pfnFactory != nullptr ? pfnFactory(read) : nullptr;
        // A factory may return null too: MakeMotionBlurContent does so without a CONTENT entity,
        // and the block then gets a null content under the same name.
        return pContent != nullptr ? pContent : MakeNullSequenceContent(read.m_strName);
    }

    CSequenceContent* MakeNullSequenceContent(const std::string& strName)
    {
        CSeqeunceContentNull* pContent = new CSeqeunceContentNull();
        // The kind is the null kind whatever type was asked for; of the request, just the name is
        // kept.
        pContent->SetData(new SSequenceContentData(SEQUENCE_CONTENT_NULL, strName));
        return pContent;
    }
}
