#pragma once

// Shared by the asset-loading tests: a package writer, temp folders, and
// readers that record what they were handed.

#include "Assets/kv_Asset.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "support/kv_TestFiles.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AssetLoadingTest
{
    using KorvaneTest::MakePackage;
    using KorvaneTest::PakEntries;
    using KorvaneTest::U32;
    using KorvaneTest::U64;

    // A unique folder in the temp directory, removed with its contents.
    class CTempFolder : public KorvaneTest::CTempFolder
    {
    public:
        CTempFolder() : KorvaneTest::CTempFolder("assets") {}

        // The folder as the engine spells a root: its own text plus a separator.
        std::string GetRoot() const { return Get().string() + "/"; }

        // The relative path uses '\' between folders, as content keys do.
        std::filesystem::path Write(const std::string& strRelative, const std::string& strBytes) const
        {
            std::string strHost = strRelative;
            for (char& c : strHost)
                if (c == '\\')
                    c = '/';
            return KorvaneTest::CTempFolder::Write(strHost, strBytes);
        }
    };

    // An asset of a given kind, named after the entity it was read from.
    class CTestAsset : public Korvane::CAsset
    {
    public:
        CTestAsset(int iKind, const std::string& strName) : CAsset(iKind) { SetName(strName); }
    };

    // What one reader was handed.
    struct SReadRecord
    {
        std::string m_strSlot;
        std::string m_strEntity;
        std::string m_strKey;
        std::string m_strLoosePath;
        std::string m_strFolder;
        bool m_bHasDesc = false;
        bool m_bHasPak = false;
    };

    inline std::vector<SReadRecord>& GetReadLog()
    {
        static std::vector<SReadRecord> s_Log;
        return s_Log;
    }

    inline std::vector<std::string> GetReadEntities()
    {
        std::vector<std::string> names;
        for (const SReadRecord& record : GetReadLog())
            names.push_back(record.m_strEntity);
        return names;
    }

    inline std::vector<std::string> GetReadSlots()
    {
        std::vector<std::string> slots;
        for (const SReadRecord& record : GetReadLog())
            slots.push_back(record.m_strSlot);
        return slots;
    }

    // The slots the recording readers fill, and the kind of asset each makes;
    // -1 makes nothing (readers whose kinds file or register themselves).
    struct SRecordedSlot
    {
        const char* m_szSlot;
        int m_iKind;
    };

    inline constexpr SRecordedSlot RECORDED_SLOTS[] = {
        {"ANIMATION", Korvane::ASSET_KIND_ANIMATION},
        {"ANIMATION_PLAYBACK_STATE", -1},
        {"GEOMETRY", -1},
        {"GEOMETRY_TREE", Korvane::ASSET_KIND_GEOMETRY_TREE},
        {"GRAPHICS_MATERIAL", Korvane::ASSET_KIND_MATERIAL},
        {"SUBSET", Korvane::ASSET_KIND_SUBSET},
        {"MESH", -1},
        {"PARTICLE_STATE", Korvane::ASSET_KIND_PARTICLE_STATE},
        {"PARTICLE_EMITTER", Korvane::ASSET_KIND_PARTICLE_EMITTER},
        {"PARTICLE_INFLUENCE", Korvane::ASSET_KIND_PARTICLE_INFLUENCE},
        {"PIPELINE_STATE", -1},
        {"SEQUENCE", Korvane::ASSET_KIND_SEQUENCE},
        {"SEQUENCE_TREE", Korvane::ASSET_KIND_SEQUENCE_TREE},
        {"SOUND", Korvane::ASSET_KIND_SOUND},
        {"FONT", Korvane::ASSET_KIND_FONT},
        {"SPRITE", Korvane::ASSET_KIND_SPRITE},
        {"SPRITE_STATE", -1},
        {"TEXTURE", Korvane::ASSET_KIND_TEXTURE},
        {"TEXTURE_DESCRIPTION", -1},
        {"TEXTURE_ATLAS", Korvane::ASSET_KIND_TEXTURE_ATLAS},
        {"TEXTURE_IMAGE", Korvane::ASSET_KIND_TEXTURE_IMAGE},
        {"TEXTURE_TREE", Korvane::ASSET_KIND_TEXTURE_TREE},
        {"TECHNIQUE", -1},
        {"TECHNIQUE_STATE", Korvane::ASSET_KIND_TECHNIQUE_STATE},
        {"EFFECT", Korvane::ASSET_KIND_EFFECT},
        {"OBJECT3D", -1},
        {"SHADER_SET", -1},
        {"PIPELINE_STATE_SET", -1},
        {"PASS_SET", -1},
        {"TECHNIQUE_SET", -1},
        {"TECHNIQUE_STATE_SET", -1},
    };

    inline Korvane::CNamed* RecordRead(const SRecordedSlot& slot, const Korvane::SAssetReadContext& context)
    {
        SReadRecord record;
        record.m_strSlot = slot.m_szSlot;
        record.m_strEntity = context.m_pEntity->GetName();
        record.m_strKey = context.m_strKey;
        record.m_strLoosePath = context.m_strLoosePath;
        record.m_strFolder = context.m_strFolder;
        record.m_bHasDesc = context.m_pContentDesc != nullptr;
        record.m_bHasPak = context.m_pPakReader != nullptr;
        GetReadLog().push_back(record);
        if (context.m_pTextureDesc != nullptr)
            context.m_pTextureDesc->m_strName = context.m_pEntity->GetName();
        if (slot.m_iKind < 0)
            return nullptr;
        return new CTestAsset(slot.m_iKind, context.m_pEntity->GetName());
    }

    template <size_t I>
    Korvane::CNamed* RecordingReader(const Korvane::SAssetReadContext& context)
    {
        return RecordRead(RECORDED_SLOTS[I], context);
    }

    // Puts a recording reader in every slot for one scope and empties the log.
    class CRecordingReaders
    {
    public:
        CRecordingReaders() : CRecordingReaders(std::make_index_sequence<std::size(RECORDED_SLOTS)>()) {}

    private:
        template <size_t... I>
        explicit CRecordingReaders(std::index_sequence<I...>)
        {
            GetReadLog().clear();
            (m_Scopes.push_back(
                 std::make_unique<Korvane::CScopedAssetReader>(RECORDED_SLOTS[I].m_szSlot, &RecordingReader<I>)),
             ...);
        }

        std::vector<std::unique_ptr<Korvane::CScopedAssetReader>> m_Scopes;
    };

    // A script text with one empty entity.
    inline std::string Entity(const std::string& strCategory, const std::string& strName, const std::string& strBody = "")
    {
        return strCategory + " " + strName + "\n{\n" + strBody + "}\n";
    }
}
