#pragma once

#include <string>

namespace Korvane
{
    class CEntity;
    class CNamed;
    class CPakReader;
    class CScript;
    class CSound;
    struct SAssetReadContext;

    // Reads a "SOUND" entity: its FILENAME names the sound's data beside the script.
    // With a package reader the data is the entry at the script's key with the file
    // name replaced (an empty key makes FILENAME the whole key); without one it is the
    // file in the script's folder, whose name and full path the sound keeps. The sound
    // is named after the entity. Null for a null entity or before the audio factory
    // exists; a sound whose data is missing or unplayable is made silent, and so is a
    // loose one whose FILENAME would leave the content folder (IsSafeRelativeName).
    // While the audio layer runs, a silent sound is reported ("Can't play sound ...",
    // naming the entry or file and why) through the message path.
    CSound* ReadSound(const CScript& script, const CEntity* pEntity, const std::string& strKey, CPakReader* pPakReader);

    // The "SOUND" slot of the asset readers.
    CNamed* ReadSoundAsset(const SAssetReadContext& context);
    void RegisterSoundReader();
}
