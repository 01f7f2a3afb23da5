/*
 * Releases the records that a content description and its nested descriptions own, and hands out
 * new animation records that stay in the description's list.
 */
#include "Assets/kv_ContentDesc.h"

#include "Assets/kv_Object3DData.h"

namespace Korvane
{
    SMaterialDesc::~SMaterialDesc()
    {
        m_TextureDescs.DeleteAll();
    }

    SSubsetDesc::~SSubsetDesc()
    {
        m_Surfaces.DeleteAll();
    }

    SContentDesc::~SContentDesc()
    {
        // The block is released as an array, so it has to come from new[]; null is fine here.
        delete[] m_pBlock;
        m_pBlock = nullptr;
        // The order the records were always released in.
        m_TextureImages.DeleteAll();
        m_Sequences.DeleteAll();
        m_Objects.DeleteAll();
        m_Textures.DeleteAll();
        m_Cameras.DeleteAll();
        m_Lights.DeleteAll();
        m_Meshes.DeleteAll();
        m_Subsets.DeleteAll();
        m_AnimationPlaybackStates.DeleteAll();
        m_Animations.DeleteAll();
        m_Sounds.DeleteAll();
        m_Videos.DeleteAll();
    }

    // The list owns the record from here on: callers fill it through the pointer and must not
    // delete it.
    SAnimationData* SContentDesc::AddAnimationData()
    {
        SAnimationData* pData = new SAnimationData();
        m_Animations.Add(pData);
        return pData;
    }
}
