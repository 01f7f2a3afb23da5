#pragma once

#include <string>

namespace Korvane
{
    class CEngineNode;
    class CEntity;
    class CNamed;
    class CPakReader;
    class CScript;
    class CSequence;
    class CSequenceBlock;
    class CSequenceContent;
    class CSequenceTrack;
    struct SAssetReadContext;
    struct SContentDesc;
    struct SSequenceBlockData;
    struct SSequenceTrackData;

    // The readers of sequence scripts. Names are looked up in the node (the
    // asset manager being filled); a null node finds nothing. Without a
    // package reader the scripts are loose files.

    // Opens the script (the package entry of the key, or the loose file) and
    // reads its first SEQUENCE entity; null when there is none.
    CSequence* LoadSequence(const std::string& strFileName, CEngineNode* pNode, SContentDesc* pDesc,
                            const std::string& strPakKey, CPakReader* pPakReader);
    // The record of the sequence goes into the description's sequence list;
    // without a description the sequence keeps its record itself.
    CSequence* ReadSequence(const CScript& script, const CEntity& entity, CEngineNode* pNode, SContentDesc* pDesc,
                            CPakReader* pPakReader);

    // Opens a track script (package entry and loose file share the path) and
    // reads its first sequence_track entity; null when there is none.
    CSequenceTrack* LoadSequenceTrack(const std::string& strPath, SSequenceTrackData& record, CEngineNode* pNode,
                                      CPakReader* pPakReader);
    // The track key (the script's package key or path) names the script in
    // load messages. A block the block reader skips leaves no entry.
    CSequenceTrack* ReadSequenceTrack(const CEntity& entity, SSequenceTrackData& record, CEngineNode* pNode,
                                      const std::string& strTrackKey = std::string());

    // Every block gets a content: the null content when there is no CONTENT
    // or its TYPE makes none. The entry receives the content's record. A
    // SCENE or ANIMATION block that cannot draw (no playback state, no
    // objects, no camera) is skipped: the message log says why, naming the
    // track key and the block, and the answer is null.
    CSequenceBlock* ReadSequenceBlock(const CEntity& entity, SSequenceBlockData& entry, CEngineNode* pNode,
                                      const std::string& strTrackKey = std::string());
    void ReadBlockTiming(const CEntity& entity, CSequenceBlock& block);
    // Binds the playback state named by the PLAYBACK of the CONTENT's first
    // ANIMATION child to the content, replacing what its factory bound. A
    // name that finds no state leaves the content as it was.
    void ReadBlockAnimation(const CEntity& contentEntity, CSequenceContent& content, CEngineNode* pNode);

    // The "SEQUENCE" slot of the asset readers.
    CNamed* ReadSequenceAsset(const SAssetReadContext& context);
    void RegisterSequenceReader();
}
