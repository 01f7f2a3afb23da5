#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Assets/kv_DescRange.h"
#include "Assets/kv_MaterialDesc.h"
#include "Assets/kv_Texture2DDesc.h"
#include "Core/kv_ArrayPtr.h"
#include "Scene/kv_VariableDriverData.h"

#include <memory>

namespace Korvane
{
    class CSound;
    struct SObject3DData;
    struct SSequenceContentData;

    // One texture image read with a description: its name and its texture's.
    struct STextureImage
    {
        std::string m_strName;
        std::string m_strTextureName;
    };

    struct SAnimationPlaybackState
    {
        std::string m_strName;
        std::string m_strAnimationName;
    };

    struct SAnimationBindingData
    {
        std::string m_strProperty;
        int32_t m_iChannel = 0;
        float m_fWeight = 0.0f;
        // One per driver the binding reads; null for a Type the reader does not know.
        std::vector<std::unique_ptr<SVariableDriverData>> m_Drivers;
        // The time its envelope drivers cover.
        SDescRange m_TimeRange;
    };

    struct SAnimationLayerData
    {
        std::string m_strName;
        std::vector<SAnimationBindingData> m_Bindings;
    };

    struct SAnimationData
    {
        std::string m_strName;
        std::string m_strFileName;
        std::string m_strPath;
        // Starts empty: the minimum above the maximum.
        SDescRange m_TimeRange;
        std::vector<SAnimationLayerData> m_Layers;
    };

    struct SSequenceSectionData
    {
        std::string m_strName;
        double m_dStart = 0.0;
        double m_dLength = 0.0;
        bool m_bLetterbox = false;
    };

    struct SSequenceBlockData
    {
        // Owned by the block's content, not by the record.
        SSequenceContentData* m_pContentData = nullptr;
    };

    struct SSequenceTrackData
    {
        std::string m_strDisplayName;
        std::vector<SSequenceBlockData> m_Blocks;
    };

    // Description of a sequence; the sequence keeps a pointer to it as its time
    // controller, so the collector must outlive the sequence.
    struct SSequenceData
    {
        std::string m_strName;
        double m_dDuration = 0.0;
        // 1 system counter, 2 audio, 0 when the script names neither.
        int32_t m_iTimeSourceKey = 0;
        CSound* m_pSound = nullptr;
        std::vector<SSequenceSectionData> m_Sections;
        std::vector<SSequenceTrackData> m_Tracks;
    };

    // Element types of lists no reader fills.
    struct SCameraAssetDesc
    {
        std::string m_strName;
    };

    struct SLightAssetDesc
    {
        std::string m_strName;
    };

    struct SMeshLayerDesc
    {
        std::string m_strName;
        std::string m_strMaterialName;
    };

    struct SMeshData
    {
        std::string m_strName;
        std::vector<SMeshLayerDesc> m_Layers;
    };

    struct SPolygonTagDesc
    {
        std::string m_strName;
        std::vector<uint32_t> m_Polygons;
    };

    struct SSurfaceDesc
    {
        std::string m_strName;
        SMaterialDesc m_Material;
    };

    struct SSubsetDesc
    {
        SSubsetDesc() = default;
        ~SSubsetDesc();
        SSubsetDesc(const SSubsetDesc&) = delete;
        SSubsetDesc& operator=(const SSubsetDesc&) = delete;

        std::string m_strName;
        CArrayPtr<SSurfaceDesc> m_Surfaces;
        std::vector<SPolygonTagDesc> m_PolygonTags;
    };

    struct SSoundDesc
    {
        std::string m_strName;
    };

    struct SVideoDesc
    {
        std::string m_strName;
    };

    // Collects the description records of one loading pass. Every list owns its
    // records; the sequences point into m_Sequences, so a collector must outlive
    // the sequences loaded with it.
    struct SContentDesc
    {
        SContentDesc() = default;
        ~SContentDesc();

        SContentDesc(const SContentDesc&) = delete;
        SContentDesc& operator=(const SContentDesc&) = delete;

        // Appends a fresh record with an empty time range and returns it.
        SAnimationData* AddAnimationData();

        std::string m_strName;
        std::string m_strStartupSequence;
        CArrayPtr<STexture2DDesc> m_Textures;
        CArrayPtr<SCameraAssetDesc> m_Cameras;
        CArrayPtr<SLightAssetDesc> m_Lights;
        CArrayPtr<SMeshData> m_Meshes;
        CArrayPtr<SSubsetDesc> m_Subsets;
        CArrayPtr<SAnimationPlaybackState> m_AnimationPlaybackStates;
        CArrayPtr<SAnimationData> m_Animations;
        CArrayPtr<SObject3DData> m_Objects;
        CArrayPtr<SSoundDesc> m_Sounds;
        CArrayPtr<SVideoDesc> m_Videos;
        CArrayPtr<STextureImage> m_TextureImages;
        CArrayPtr<SSequenceData> m_Sequences;
        uint8_t* m_pBlock = nullptr;
    };
}
