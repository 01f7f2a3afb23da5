/*
 * Turns sequence scripts into a playable sequence and, in the same pass, into the plain records of
 * the content description. Reading goes top down: the sequence entity settles the clock and the
 * duration, then come the sections, then one script per listed track, and within it the blocks
 * with their contents and the triggers. Objects and records are added in step, so an item that is
 * left out is missing from both. A name that cannot be resolved does not end the reading: the code
 * falls back to the system clock, the null content or a skipped block or track.
 */
#include "Sequencer/kv_SequenceReader.h"

#include <utility>
#include <vector>

#include "Animation/kv_AnimationPlaybackState.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_ContentDesc.h"
#include "Assets/kv_ScriptDocument.h"
#include "Audio/kv_Audio.h"
#include "Audio/kv_Sound.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_Path.h"
#include "Core/kv_String.h"
#include "Scene/kv_EngineNode.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContent.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceContentTypes.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "Sequencer/kv_SequenceTrigger.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* SEQUENCE_CATEGORY = "SEQUENCE";
        constexpr const char* TRACK_CATEGORY = "sequence_track";
        constexpr const char* BLOCK_CATEGORY = "sequence_block";
        constexpr const char* TRIGGER_CATEGORY = "sequence_trigger";
        constexpr const char* CONTROLLER_CATEGORY = "TIME_CONTROLLER";
        constexpr const char* SECTION_CATEGORY = "SECTION";
        constexpr const char* TRACKS_CATEGORY = "TRACKS";
        constexpr const char* CONTENT_CATEGORY = "CONTENT";
        constexpr const char* ANIMATION_CATEGORY = "ANIMATION";
        constexpr const char* SCRIPT_EXTENSION = ".script";

        // Key 2 needs both the audio layer and a playable sound; without them
        // the sequence runs on the system counter for the controller's
        // DURATION, or the sequence's own when the controller gives none.
        void ReadTimeController(const CEntity& controller, CEngineNode* pNode, SSequenceData& record, const CEntity& sequence,
                                const std::string& strScript)
        {
            const std::string strSource = controller.GetPropertyValueAsString("TIME_SOURCE");
            if (EqualsNoCase(strSource, "AUDIO"))
            {
                // The cast gives null for a missing name as well as for an asset that is no sound,
                // so both end in the system clock fallback below.
                const std::string strSound = controller.GetPropertyValueAsString("SOUND");
                CSound* pSound = nullptr;
                if (IsAudioReady() && pNode != nullptr)
                    pSound = dynamic_cast<CSound*>(pNode->FindSound(strSound));
                // A sound whose data could not be played is silent and has no
                // length: it cannot carry the show either.
                const double dLength = pSound != nullptr ? pSound->GetLength() : 0.0;
                if (dLength > 0.0)
                {
                    // Music sets the length of the show: with a sound of 185.5 seconds the
                    // duration becomes 185.5, and a DURATION written in the script is not looked
                    // at.
                    record.m_iTimeSourceKey = 2;
                    record.m_pSound = pSound;
                    pSound->SetEndSync();
                    record.m_dDuration = dLength;
                    return;
                }
                record.m_iTimeSourceKey = 1;
                // The controller's DURATION wins over the sequence's. With 30 on the controller
                // and 60 on the sequence the show lasts 30 seconds; with none on the controller it
                // lasts 60.
                const bool bOwn = !controller.HasProperty("DURATION") && sequence.HasProperty("DURATION");
                record.m_dDuration = (bOwn ? sequence : controller).GetPropertyValueAsDouble("DURATION");
                // Without the audio layer there is no music to miss.
                if (IsAudioReady())
                {
                    if (controller.HasProperty("DURATION") || bOwn)
                        SetLastMessage("Sequence %s: TIME_CONTROLLER SOUND %s is missing or silent; played on the system clock for %g s without music",
                                       strScript.c_str(), strSound.c_str(), record.m_dDuration);
                    else
                        SetLastMessage("Sequence %s: TIME_CONTROLLER SOUND %s is missing or silent and no DURATION is given; the show ends at once",
                                       strScript.c_str(), strSound.c_str());
                }
                return;
            }
            // A TIME_SOURCE that is neither AUDIO nor SYSTEM changes nothing here, so the record
            // keeps its initial key and the duration ReadSequence gave it before the call.
            if (EqualsNoCase(strSource, "SYSTEM"))
            {
                record.m_iTimeSourceKey = 1;
                record.m_dDuration = controller.GetPropertyValueAsDouble("DURATION");
            }
        }

        // Each SECTION is stored twice: as a marker that playback searches every frame, and as a
        // section of the record. Script order is kept and matters, because drawing takes the first
        // marker that contains the current time when sections overlap.
        void ReadSections(const CEntity& entity, CSequence& sequence, SSequenceData& record)
        {
            for (const CEntity* pSection : entity.GetChildEntities(SECTION_CATEGORY))
            {
                SSequenceMarker& marker = sequence.AddMarker();
                marker.m_strName = pSection->GetNameRef();
                marker.m_dStart = pSection->GetPropertyValueAsDouble("TIME");
                marker.m_dLength = pSection->GetPropertyValueAsDouble("DURATION");
                // An absent LETTERBOX counts as false without being read.
                marker.m_bLetterbox = pSection->HasProperty("LETTERBOX") && pSection->GetPropertyValueAsBool("LETTERBOX");

                SSequenceSectionData section;
                section.m_strName = marker.m_strName;
                section.m_dStart = marker.m_dStart;
                section.m_dLength = marker.m_dLength;
                section.m_bLetterbox = marker.m_bLetterbox;
                record.m_Sections.push_back(section);
            }
        }

        void ReadTracks(const CScript& script, const CEntity& entity, CSequence& sequence, SSequenceData& record,
                        CEngineNode* pNode, CPakReader* pPakReader)
        {
            // Only the first TRACKS child is used, and a sequence without one simply has no
            // tracks. The property values are the track names; the property names play no part.
            const CEntity* pTracks = entity.GetChildEntity(TRACKS_CATEGORY, 0);
            if (pTracks == nullptr)
                return;
            const std::string strFolder = GetScriptFolder(script);
            for (int i = 0; i < pTracks->GetPropertyCount(); ++i)
            {
                const std::string strName = pTracks->GetPropertyValue(i);
                // A package key cannot reach outside the package; a loose path can.
                if (pPakReader == nullptr && !IsSafeRelativeName(strName))
                {
                    SetLastMessage("Can't load track \"%s\" of %s: the name is empty or leaves the content folder",
                                   strName.c_str(), script.GetFileName().c_str());
                    continue;
                }
                // No separator is added between the parts, so the folder has to bring its own.
                // With the folder "shows/" and the value "intro" the path is "shows/intro.script".
                const std::string strPath = strFolder + strName + SCRIPT_EXTENSION;
                SSequenceTrackData track;
                // Record and track are added together or not at all, which keeps both lists in the
                // same order. A script without a track entity is passed over and the next name is
                // tried.
                if (CSequenceTrack* pTrack = LoadSequenceTrack(strPath, track, pNode, pPakReader))
                {
                    record.m_Tracks.push_back(std::move(track));
                    sequence.AddTrack(pTrack);
                }
            }
        }
    }

    CSequence* LoadSequence(const std::string& strFileName, CEngineNode* pNode, SContentDesc* pDesc,
                            const std::string& strPakKey, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strPakKey, script, strFileName);
        const CEntity* pEntity = script.GetEntity(SEQUENCE_CATEGORY, 0);
        if (pEntity == nullptr)
            return nullptr;
        return ReadSequence(script, *pEntity, pNode, pDesc, pPakReader);
    }

    CSequence* ReadSequence(const CScript& script, const CEntity& entity, CEngineNode* pNode, SContentDesc* pDesc,
                            CPakReader* pPakReader)
    {
        CSequence* pSequence = new CSequence();
        pSequence->SetName(entity.GetNameRef());
        // Stays 0 when the script gives no DURATION; without a single controller that 0 also ends
        // up in the record.
        double dOwnDuration = 0.0;
        if (entity.HasProperty("DURATION"))
        {
            dOwnDuration = entity.GetPropertyValueAsDouble("DURATION");
            pSequence->SetDuration(dOwnDuration);
        }

        // The description or the sequence is given the record while it is still empty. Both work
        // with the same pointer, so everything filled in below is seen through either one, and the
        // record must not be replaced by another object later on.
        SSequenceData* pRecord = new SSequenceData();
        if (pDesc != nullptr)
        {
            pDesc->m_Sequences.Add(pRecord);
            pSequence->SetTimeController(pRecord);
        }
        else
        {
            pSequence->AdoptTimeController(pRecord);
        }
        pRecord->m_strName = entity.GetNameRef();
        // This value lasts only when a single controller names an unknown TIME_SOURCE. All other
        // paths below write the duration again.
        pRecord->m_dDuration = entity.GetPropertyValueAsFloat("DURATION");

        // The count has to be exactly one. With no controller, or with two or more, none is read
        // and the show runs on the system counter for the sequence's own duration.
        if (entity.GetChildEntityCount(CONTROLLER_CATEGORY) == 1)
        {
            ReadTimeController(*entity.GetChildEntity(CONTROLLER_CATEGORY, 0), pNode, *pRecord, entity, script.GetFileName());
            // Playback compares its time with the sequence's duration, not the record's, so the
            // value the controller settled must be copied over. A sequence with DURATION 60 and
            // music of 185.5 seconds would otherwise end at 60.
            pSequence->SetDuration(pRecord->m_dDuration);
        }
        else
        {
            pRecord->m_iTimeSourceKey = 1;
            pRecord->m_dDuration = dOwnDuration;
        }

        ReadSections(entity, *pSequence, *pRecord);
        ReadTracks(script, entity, *pSequence, *pRecord, pNode, pPakReader);

        // Binding the finished sequence to a playback state moves the time to this start.
        if (entity.HasProperty("START"))
            pSequence->SetStart(entity.GetPropertyValueAsFloat("START"));
        return pSequence;
    }

    CSequenceTrack* LoadSequenceTrack(const std::string& strPath, SSequenceTrackData& record, CEngineNode* pNode,
                                      CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strPath, script, strPath);
        const CEntity* pEntity = script.GetEntity(TRACK_CATEGORY, 0);
        if (pEntity == nullptr)
            return nullptr;
        return ReadSequenceTrack(*pEntity, record, pNode, strPath);
    }

    CSequenceTrack* ReadSequenceTrack(const CEntity& entity, SSequenceTrackData& record, CEngineNode* pNode,
                                      const std::string& strTrackKey)
    {
        CSequenceTrack* pTrack = new CSequenceTrack();
        pTrack->SetName(entity.GetNameRef());
        const std::string strDisplayName = entity.GetPropertyValueAsString("DISPLAY_NAME");
        pTrack->SetDisplayName(strDisplayName);
        record.m_strDisplayName = strDisplayName;

        // One walk over the children per category: a track may hold many
        // thousands of blocks.
        const std::vector<CEntity*> blocks = entity.GetChildEntities(BLOCK_CATEGORY);
        // The room is added to what the record already holds, so the entries need not be moved
        // while the blocks are read.
        record.m_Blocks.reserve(record.m_Blocks.size() + blocks.size());
        for (const CEntity* pBlock : blocks)
        {
            // The entry is made first because the block reader writes into it in place. If the
            // reader skips the block, the entry is taken off again: of three blocks with the
            // second skipped, the first and third remain, at indices 0 and 1 in the track and in a
            // record that began empty.
            record.m_Blocks.emplace_back();
            if (CSequenceBlock* pRead = ReadSequenceBlock(*pBlock, record.m_Blocks.back(), pNode, strTrackKey))
                pTrack->AddBlock(pRead);
            else
                record.m_Blocks.pop_back();
        }

        // Triggers go into the track alone; the record gets no entry for them.
        for (const CEntity* pTrigger : entity.GetChildEntities(TRIGGER_CATEGORY))
            pTrack->AddTrigger(ReadSequenceTrigger(*pTrigger, pNode));
        return pTrack;
    }

    // TIME is a position on the show's clock, not an offset from the previous block. Playback
    // subtracts it from the show's time to get the block's local time.
    void ReadBlockTiming(const CEntity& entity, CSequenceBlock& block)
    {
        block.SetName(entity.GetNameRef());
        block.SetStart(entity.GetPropertyValueAsDouble("TIME"));
        block.SetDuration(entity.GetPropertyValueAsDouble("DURATION"));
    }

    void ReadBlockAnimation(const CEntity& contentEntity, CSequenceContent& content, CEngineNode* pNode)
    {
        if (pNode == nullptr)
            return;
        for (uint32_t i = 0; i < contentEntity.GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = contentEntity.GetChildEntityAt(i);
            // The first ANIMATION child decides. The loop returns after it even when its name
            // finds nothing, so later ANIMATION children are not tried as a replacement.
            if (pChild == nullptr || !EqualsNoCase(pChild->GetCategoryRef(), ANIMATION_CATEGORY))
                continue;
            const std::string strPlayback = pChild->GetPropertyValueAsString("PLAYBACK");
            CAnimationPlaybackState* pState = dynamic_cast<CAnimationPlaybackState*>(pNode->FindAnimationPlaybackState(strPlayback));
            if (pState != nullptr)
                content.SetPlaybackState(pState);
            else if (pChild->HasProperty("PLAYBACK"))
                SetUnresolvedNameMessage((pChild->GetCategoryRef() + " " + pChild->GetNameRef()).c_str(), "PLAYBACK", strPlayback.c_str(),
                                         content.HasPlaybackState() ? "the block keeps the playback state its NAME names"
                                                                    : "the block plays no animation");
            return;
        }
    }

    CSequenceBlock* ReadSequenceBlock(const CEntity& entity, SSequenceBlockData& entry, CEngineNode* pNode,
                                      const std::string& strTrackKey)
    {
        CSequenceBlock* pBlock = new CSequenceBlock();
        ReadBlockTiming(entity, *pBlock);

        CSequenceContent* pContent = nullptr;
        if (const CEntity* pContentEntity = entity.GetChildEntity(CONTENT_CATEGORY, 0))
        {
            SSequenceContentRead read;
            read.m_pContent = pContentEntity;
            read.m_pBlock = &entity;
            read.m_strName = pContentEntity->GetPropertyValueAsString("NAME");
            read.m_strType = pContentEntity->GetPropertyValueAsString("TYPE");
            read.m_pNode = pNode;
            // The node serves in both roles: it is also the asset manager in which the factories
            // look up names.
            read.m_pAssetsManager = pNode;
            pContent = MakeSequenceContent(read);
            // The content is used without a null test because MakeSequenceContent answers with the
            // null content when a factory makes nothing. The binding has to come before the check
            // below: a scene whose playback state is named only by its ANIMATION child would
            // otherwise be judged to have none and be skipped.
            ReadBlockAnimation(*pContentEntity, *pContent, pNode);
            // A scene without a camera, a playback state or objects would only
            // take the frame's time: the block is left out of its track.
            if (const CSequenceContentScene* pScene = dynamic_cast<const CSequenceContentScene*>(pContent))
            {
                // An empty text means the scene can be drawn; anything else is the reason for the
                // message.
                const std::string strWhy = DescribeUndrawableScene(*pScene, *pContentEntity);
                if (!strWhy.empty())
                {
                    SetLastMessage("Scene block \"%s\" of %s skipped: %s", entity.GetNameRef().c_str(),
                                   strTrackKey.c_str(), strWhy.c_str());
                    // The content has not been handed to the block yet, so both have to be deleted
                    // here. The entry has not been written either, and the caller removes it.
                    delete pContent;
                    delete pBlock;
                    return nullptr;
                }
            }
        }
        else
        {
            pContent = MakeNullSequenceContent(std::string());
        }
        pBlock->SetContent(pContent);
        // The entry points at the content's own record rather than at a copy, so this must come
        // after the content is final.
        entry.m_pContentData = pContent->GetDataRecord();
        return pBlock;
    }

    CNamed* ReadSequenceAsset(const SAssetReadContext& context)
    {
        if (context.m_pScript == nullptr || context.m_pEntity == nullptr)
            return nullptr;
        CEngineNode* pNode = context.m_pNode;
        // The node given in the context comes first. Otherwise the asset manager is used if it is
        // a node; if it is not, the pointer stays null and names in the script find nothing.
        if (pNode == nullptr)
            pNode = dynamic_cast<CEngineNode*>(context.m_pAssetsManager);
        return ReadSequence(*context.m_pScript, *context.m_pEntity, pNode, context.m_pContentDesc, context.m_pPakReader);
    }

    void RegisterSequenceReader()
    {
        SetAssetReader("SEQUENCE", &ReadSequenceAsset);
    }
}
