#pragma once

#include <string>

namespace Korvane
{
    class CAnimation;
    class CAnimationLayer;
    class CAnimationPlaybackState;
    class CEngineNode;
    class CEntity;
    class CEnvelope;
    class CKey;
    class CNamed;
    class CPakReader;
    struct SAnimationData;
    struct SAnimationLayerData;
    struct SAnimationPlaybackState;
    struct SAssetReadContext;
    struct SContentDesc;
    struct SEnvelopeData;
    struct SKeyData;

    // The keyword tables of animation scripts (compared ignoring case).
    int ParseKeyType(const std::string& strKeyword);
    int ParseChannelType(const std::string& strKeyword);
    // Whether a binding's Property names a parameter a content supplies.
    bool IsContentParameterName(const std::string& strName);

    // The readers of ANIMATION and ANIMATION_PLAYBACK_STATE scripts. Names
    // are looked up in the node (objects among its actors, materials and
    // animations among its assets); a null node finds nothing. A name that
    // finds nothing and a child that is not there are skipped: no object, no
    // target, no driver, an unbound playback state.
    CAnimation* ReadAnimation(CEngineNode* pNode, const CEntity& entity);
    void ReadAnimationLayer(CEngineNode* pNode, const CEntity& entity, CAnimationLayer& layer);
    // Behaviours are the character codes of the first characters of
    // "behaviour_pre" and "behaviour_post" (the text "1" gives 49), -128 when
    // the key is missing.
    CEnvelope* ReadEnvelope(const CEntity& entity);
    CKey* ReadKey(const CEntity& entity);

    // The description counterparts: what the script said, for the content
    // description; nothing in playback reads them.
    void RecordAnimationDescription(const CEntity& entity, SAnimationData& record);
    void RecordAnimationLayerDescription(const CEntity& entity, SAnimationLayerData& record);
    void RecordEnvelopeDescription(const CEntity& entity, SEnvelopeData& record);
    SKeyData* RecordKeyDescription(const CEntity& entity);

    void ReadAnimationPlaybackStateDescription(const CEntity& entity, SAnimationPlaybackState& record);
    // A state named after the record, bound to the node's animation of the
    // record's animation name when there is one.
    CAnimationPlaybackState* CreateAnimationPlaybackState(CEngineNode* pNode, const SAnimationPlaybackState& record);

    // The script from the package entry (with a reader) or the loose file; its
    // first ANIMATION entity is recorded in the description (when there is
    // one) and read. Null without such an entity.
    CAnimation* LoadAnimation(CEngineNode* pNode, SContentDesc* pDesc, const std::string& strPath, const std::string& strKey,
                              CPakReader* pPakReader);
    // The state is filed in the node; null without an ANIMATION_PLAYBACK_STATE entity.
    CAnimationPlaybackState* LoadAnimationPlaybackState(CEngineNode* pNode, SContentDesc* pDesc, const std::string& strPath,
                                                        const std::string& strKey, CPakReader* pPakReader);

    // The "ANIMATION" and "ANIMATION_PLAYBACK_STATE" slots of the asset readers.
    CNamed* ReadAnimationAsset(const SAssetReadContext& context);
    CNamed* ReadAnimationPlaybackStateAsset(const SAssetReadContext& context);
    void RegisterAnimationReaders();
}
