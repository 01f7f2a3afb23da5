/*
 * Keeps one node's loaded assets in a separate list for each kind, and looks them up, adds to them
 * and deletes them. The adds go through small templates that refuse null, and the finds share one
 * linear search over names. AddAsset picks the list from the asset's own kind, while a caller who
 * already knows the kind uses a typed add. Duplicates are let in on the way in and sorted out at
 * the end: Release carries one set of already deleted pointers through the lists. Fonts are the
 * exception, since they outlive Release and go with the destructor.
 */
#include "Assets/kv_AssetsManager.h"

#include <unordered_set>

#include "Assets/kv_Geometry.h"
#include "Core/kv_String.h"

namespace Korvane
{
    namespace
    {
        // Scans from the front, so when two entries share a name apart from case the later one is
        // not found. Null entries are passed over before their name is read.
        template <class T>
        T* FindByName(const CArrayPtr<T>& list, const std::string& name)
        {
            for (T* pItem : list)
            {
                if (pItem != nullptr && EqualsNoCase(pItem->GetName(), name))
                    return pItem;
            }
            return nullptr;
        }

        // Does not look for an earlier listing of the same item, which keeps the add cheap but
        // leaves it to Release to delete a repeated pointer once.
        template <class T>
        void AddUnlessNull(CArrayPtr<T>& list, T* pItem)
        {
            if (pItem != nullptr)
                list.Add(pItem);
        }

        // An asset may be listed more than once (a sprite added twice, an asset
        // filed by kind and again by a typed add). Each is deleted the first time
        // it is met; the key is taken without touching the object, so entries
        // that point at an already deleted asset are only compared.
        using CDeletedSet = std::unordered_set<const CNamed*>;

        // insert reports true only for a pointer not met before. A sprite listed twice is deleted
        // at its first entry; at the second, insert reports false and the entry is just nulled.
        // The cast to CNamed gives lists of different element types the same key for the same
        // object.
        template <class T>
        void DeleteListed(CArrayPtr<T>& list, CDeletedSet& deleted)
        {
            for (T*& pItem : list)
            {
                if (pItem != nullptr && deleted.insert(static_cast<const CNamed*>(pItem)).second)
                    delete pItem;
                pItem = nullptr;
            }
            list.Clear();
        }

        // Removes from the geometry list each geometry that a listed tree reports as its output.
        // The trees are asked through GetOutput, so this has to run while they are still alive.
        void TakeOutTreeOutputs(const CArrayPtr<CAsset>& trees, CArrayPtr<CAsset>& geometries)
        {
            for (CAsset* pTree : trees)
            {
                // The list is typed on CAsset, so the output interface has to be found at run
                // time; a tree that does not implement it gives null and is skipped.
                const auto* pSource = dynamic_cast<const IGeometryTreeOutput*>(pTree);
                const CAsset* pOutput = pSource != nullptr ? pSource->GetOutput() : nullptr;
                if (pOutput == nullptr)
                    continue;
                // Runs from the end so that a removal does not disturb the entries still to be
                // checked, and does not stop at the first hit because the output can be listed
                // several times. With three entries i takes 2, 1, 0; with none the test fails at
                // once and the unsigned index is not used.
                for (uint32_t i = geometries.GetCount(); i-- > 0;)
                    if (geometries.Get(i) == pOutput)
                        geometries.RemoveAt(i);
            }
        }
    }

    CAssetsManager::CAssetsManager(int iNodeKind)
        : m_iNodeKind(iNodeKind)
    {
    }

    CAssetsManager::~CAssetsManager()
    {
        // AddFont keeps this list free of repeats, so it can be deleted without a set of seen
        // pointers. The other lists are not touched here: Release must have been called for their
        // assets to be deleted.
        m_Fonts.DeleteAll();
    }

    void CAssetsManager::Release()
    {
        // Shared by the calls below, so an asset filed in two different lists is also deleted only
        // once. It lives for one Release; a later call starts with a new set and emptied lists.
        CDeletedSet deleted;

        // Playback states before what they play, trees before the textures and
        // geometries their nodes may point at, sequences last.
        DeleteListed(m_Sounds, deleted);
        DeleteListed(m_AnimationPlaybackStates, deleted);
        DeleteListed(m_Animations, deleted);
        // A geometry tree owns its output geometry, which GEOMETRY scripts also
        // file in the geometry list (once per script that names the tree): the
        // tree deletes it.
        TakeOutTreeOutputs(m_GeometryTrees, m_Geometries);
        // By now the tree outputs are out of this list, so only geometries that no listed tree
        // owns are deleted here.
        DeleteListed(m_Geometries, deleted);
        DeleteListed(m_GeometryTrees, deleted);
        DeleteListed(m_TextureTrees, deleted);
        DeleteListed(m_Textures, deleted);
        // Each record was allocated by AddTexture and listed once, so no check for repeats is
        // needed. Emptying this list together with the textures keeps the two in step for textures
        // added later.
        m_TextureVariants.DeleteAll();
        DeleteListed(m_TextureImages, deleted);
        DeleteListed(m_TextureAtlases, deleted);
        DeleteListed(m_SpriteStates, deleted);
        DeleteListed(m_Sprites, deleted);
        DeleteListed(m_Meshes, deleted);
        DeleteListed(m_Subsets, deleted);
        DeleteListed(m_GraphicsMaterials, deleted);
        DeleteListed(m_ParticleInfluences, deleted);
        DeleteListed(m_ParticleEmitters, deleted);
        DeleteListed(m_ParticleStates, deleted);
        DeleteListed(m_CameraAssets, deleted);
        DeleteListed(m_LightAssets, deleted);
        DeleteListed(m_Effects, deleted);
        DeleteListed(m_TechniquePasses, deleted);
        DeleteListed(m_TechniqueStates, deleted);
        DeleteListed(m_SequenceTrees, deleted);
        DeleteListed(m_Sequences, deleted);
    }

    // The asset comes back even when its kind has no case below, so a non-null result does not
    // prove that it was filed.
    CAsset* CAssetsManager::AddAsset(CAsset* pAsset)
    {
        if (pAsset == nullptr)
            return nullptr;

        // Goes through the typed adds so that their extra rules hold here too: a font is checked
        // for repeats and a texture gets its variant record.
        switch (pAsset->GetKind())
        {
        case ASSET_KIND_FONT:           AddFont(pAsset); break;
        case ASSET_KIND_SPRITE:         AddSprite(pAsset); break;
        case ASSET_KIND_TEXTURE:        AddTexture(pAsset); break;
        case ASSET_KIND_TEXTURE_ATLAS:  AddTextureAtlas(pAsset); break;
        case ASSET_KIND_GEOMETRY:       AddGeometry(pAsset); break;
        case ASSET_KIND_EFFECT:         AddEffect(pAsset); break;
        case ASSET_KIND_TECHNIQUE_PASS: AddTechniquePass(pAsset); break;
        case ASSET_KIND_MATERIAL:       AddGraphicsMaterial(pAsset); break;
        default: break;
        }
        return pAsset;
    }

    void CAssetsManager::AddCameraAsset(CAsset* pCamera) { AddUnlessNull(m_CameraAssets, pCamera); }

    // The check for an earlier listing matters because the destructor deletes the fonts entry by
    // entry; a font listed twice would be deleted twice.
    void CAssetsManager::AddFont(CAsset* pFont)
    {
        if (pFont != nullptr && !m_Fonts.Contains(pFont))
            m_Fonts.Add(pFont);
    }

    void CAssetsManager::AddSubset(CAsset* pSubset) { AddUnlessNull(m_Subsets, pSubset); }
    void CAssetsManager::AddMesh(CAsset* pMesh) { AddUnlessNull(m_Meshes, pMesh); }
    void CAssetsManager::AddParticleState(CAsset* pState) { AddUnlessNull(m_ParticleStates, pState); }
    void CAssetsManager::AddParticleEmitter(CAsset* pEmitter) { AddUnlessNull(m_ParticleEmitters, pEmitter); }
    void CAssetsManager::AddParticleInfluence(CAsset* pInfluence) { AddUnlessNull(m_ParticleInfluences, pInfluence); }
    void CAssetsManager::AddSprite(CAsset* pSprite) { AddUnlessNull(m_Sprites, pSprite); }
    void CAssetsManager::AddSequence(CAsset* pSequence) { AddUnlessNull(m_Sequences, pSequence); }
    void CAssetsManager::AddSequenceTree(CAsset* pTree) { AddUnlessNull(m_SequenceTrees, pTree); }
    void CAssetsManager::AddSpriteState(CNamed* pState) { AddUnlessNull(m_SpriteStates, pState); }
    void CAssetsManager::AddTextureAtlas(CAsset* pAtlas) { AddUnlessNull(m_TextureAtlases, pAtlas); }
    void CAssetsManager::AddTextureImage(CAsset* pImage) { AddUnlessNull(m_TextureImages, pImage); }
    void CAssetsManager::AddGeometry(CAsset* pGeometry) { AddUnlessNull(m_Geometries, pGeometry); }
    void CAssetsManager::AddGeometryTree(CAsset* pTree) { AddUnlessNull(m_GeometryTrees, pTree); }
    void CAssetsManager::AddLightAsset(CAsset* pLight) { AddUnlessNull(m_LightAssets, pLight); }
    void CAssetsManager::AddGraphicsMaterial(CAsset* pMaterial) { AddUnlessNull(m_GraphicsMaterials, pMaterial); }
    void CAssetsManager::AddTechniqueState(CAsset* pState) { AddUnlessNull(m_TechniqueStates, pState); }

    // Both lists grow together or not at all, so the record for the texture at index 4 is also at
    // index 4. A texture added twice gets two records, one for each listing.
    void CAssetsManager::AddTexture(CAsset* pTexture)
    {
        if (pTexture == nullptr)
            return;
        m_Textures.Add(pTexture);
        m_TextureVariants.Add(new STextureVariantContainer());
    }

    void CAssetsManager::AddTextureTree(CAsset* pTree) { AddUnlessNull(m_TextureTrees, pTree); }
    void CAssetsManager::AddTechniquePass(CAsset* pPass) { AddUnlessNull(m_TechniquePasses, pPass); }
    void CAssetsManager::AddAnimation(CAsset* pAnimation) { AddUnlessNull(m_Animations, pAnimation); }
    void CAssetsManager::AddAnimationPlaybackState(CNamed* pState) { AddUnlessNull(m_AnimationPlaybackStates, pState); }
    void CAssetsManager::AddSound(CAsset* pSound) { AddUnlessNull(m_Sounds, pSound); }
    void CAssetsManager::AddEffect(CAsset* pEffect) { AddUnlessNull(m_Effects, pEffect); }

    // Each find looks only in the list of its own kind, so assets of different kinds may share a
    // name without hiding one another.
    CAsset* CAssetsManager::FindAnimation(const std::string& name) const { return FindByName(m_Animations, name); }
    CNamed* CAssetsManager::FindAnimationPlaybackState(const std::string& name) const { return FindByName(m_AnimationPlaybackStates, name); }
    CAsset* CAssetsManager::FindEffect(const std::string& name) const { return FindByName(m_Effects, name); }
    CAsset* CAssetsManager::FindGeometry(const std::string& name) const { return FindByName(m_Geometries, name); }
    CAsset* CAssetsManager::FindGeometryTree(const std::string& name) const { return FindByName(m_GeometryTrees, name); }
    CAsset* CAssetsManager::FindGraphicsMaterial(const std::string& name) const { return FindByName(m_GraphicsMaterials, name); }
    CAsset* CAssetsManager::FindMesh(const std::string& name) const { return FindByName(m_Meshes, name); }
    CAsset* CAssetsManager::FindParticleEmitter(const std::string& name) const { return FindByName(m_ParticleEmitters, name); }
    CAsset* CAssetsManager::FindParticleState(const std::string& name) const { return FindByName(m_ParticleStates, name); }
    CAsset* CAssetsManager::FindSequence(const std::string& name) const { return FindByName(m_Sequences, name); }
    CAsset* CAssetsManager::FindSound(const std::string& name) const { return FindByName(m_Sounds, name); }
    CAsset* CAssetsManager::FindSprite(const std::string& name) const { return FindByName(m_Sprites, name); }
    CNamed* CAssetsManager::FindSpriteState(const std::string& name) const { return FindByName(m_SpriteStates, name); }
    CAsset* CAssetsManager::FindSubset(const std::string& name) const { return FindByName(m_Subsets, name); }
    CAsset* CAssetsManager::FindTechniqueState(const std::string& name) const { return FindByName(m_TechniqueStates, name); }
    CAsset* CAssetsManager::FindTexture(const std::string& name) const { return FindByName(m_Textures, name); }
    CAsset* CAssetsManager::FindTextureAtlas(const std::string& name) const { return FindByName(m_TextureAtlases, name); }
    CAsset* CAssetsManager::FindTextureImage(const std::string& name) const { return FindByName(m_TextureImages, name); }

    // With three animations, indices 0 to 2 are valid and 3 gives null.
    CAsset* CAssetsManager::GetAnimation(uint32_t uiIndex) const
    {
        if (uiIndex >= m_Animations.GetCount())
            return nullptr;
        return m_Animations.Get(uiIndex);
    }
}
