/*
 * Takes a plug-in's GUI object through its life: made by the factory, queried, initialised, given
 * a container, woken, and finally detached and released. A half-built editor is already owned by a
 * unique_ptr, so a failure on the way runs the same close as a normal end. An empty guiObject is
 * the mark of a closed editor, which the other methods test before they call the plug-in.
 */
#include "Editor.h"

#include "HostUnknown.h"
#include "aax_support/acf/ACFEntryPoints.h"

namespace aaxhost
{

Status Editor::open(const EffectRecord& effect, IACFUnknown* hostUnknown, const EditorOptions& options,
                    std::unique_ptr<Editor>& out)
{
    // Destroys an editor the caller still held here before the new one is made, and leaves null
    // behind on failure.
    out.reset();
    auto factory = reinterpret_cast<AAX_CreateEffectGUIProc>(effect.procPtr(AAX_eProcPtrID_Create_EffectGUI));
    if (factory == nullptr)
        return Status::failure("the effect registered no GUI factory (procedure ID 1)");
    AAX_IACFEffectGUI* created = factory();
    if (created == nullptr)
        return Status::failure("the GUI factory returned null");

    // From here on an early return destroys the editor, and its destructor closes whatever was set
    // up so far.
    std::unique_ptr<Editor> editor(new Editor());
    void* queried = nullptr;
    const acfRESULT query = created->QueryInterface(IID_IAAXEffectGUIV1, &queried);
    if (query != ACF_OK || queried == nullptr)
    {
        // Take and drop a reference so that the new object is freed.
        if (created->QueryInterface(IID_IACFUnknown, &queried) == ACF_OK && queried != nullptr)
            static_cast<IACFUnknown*>(queried)->Release();
        return Status::failure("the GUI object does not answer the effect-GUI interface ID", query);
    }
    // The successful query already counted a reference, so it is adopted rather than added to.
    editor->guiObject = ComPtr<AAX_IACFEffectGUI>::adopt(static_cast<AAX_IACFEffectGUI*>(queried));

    // When this fails, guiObject is already set, so close still calls Uninitialize.
    if (const Status s =
            Status::fromResult("the GUI object's Initialize", editor->guiObject->Initialize(hostUnknown));
        !s)
        return s;

    if (options.container == ContainerMode::View)
    {
        editor->view =
            ComPtr<ViewContainer>::adopt(new ViewContainer(options.containerType, options.nativeView));
        editor->container = editor->view;
    }
    else if (options.container == ContainerMode::WithoutInterface)
        editor->container = ComPtr<IACFUnknown>::adopt(new HostUnknown());
    // Empty in mode None, where the GUI object is woken without ever having been given a
    // container.
    if (editor->container)
    {
        // Set before the call, so that a refused container is also withdrawn with null on closing.
        editor->attached = true;
        if (const Status s = Status::fromResult("SetViewContainer",
                                                editor->guiObject->SetViewContainer(editor->container.get()));
            !s)
            return s;
    }
    if (const Status s = editor->timerWakeup(); !s)
        return s;
    // The result is stored and not checked: a GUI that cannot tell its size still opens.
    editor->firstSizeResult = editor->guiObject->GetViewSize(&editor->firstSize);
    out = std::move(editor);
    return Status::ok();
}

Editor::~Editor()
{
    close();
}

Status Editor::timerWakeup()
{
    if (!guiObject)
        return Status::failure("the editor is closed");
    return Status::fromResult("the GUI object's TimerWakeup", guiObject->TimerWakeup());
}

Status Editor::viewSize(AAX_Point& size)
{
    if (!guiObject)
        return Status::failure("the editor is closed");
    return Status::fromResult("GetViewSize", guiObject->GetViewSize(&size));
}

Status Editor::close()
{
    if (!guiObject)
        return Status::ok();
    // The steps run on after a failed detach, and the first failure is the one returned.
    Status status;
    if (attached)
        status = Status::fromResult("SetViewContainer(null)", guiObject->SetViewContainer(nullptr));
    attached = false;
    const Status uninitialized =
        Status::fromResult("the GUI object's Uninitialize", guiObject->Uninitialize());
    // The GUI object goes before the container, so the host's references keep the container alive
    // while the plug-in lets go of it.
    guiObject.reset();
    container.reset();
    view.reset();
    return status ? uninitialized : status;
}

} // namespace aaxhost
