// An open editor of one instance: the plug-in's GUI object, initialised with the instance's
// host unknown and attached to a view container of the chosen type and native pointer.
#pragma once

#include "ComPtr.h"
#include "DescriptionRecords.h"
#include "Status.h"
#include "ViewContainer.h"
#include "aax_support/acf/AAX_IACFEffectGUI.h"

#include <memory>

namespace aaxhost
{

enum class ContainerMode
{
    View,             // a view container of the chosen type and pointer
    WithoutInterface, // an object that does not answer the view-container ID
    None,             // SetViewContainer is not called
};

struct EditorOptions
{
    ContainerMode container = ContainerMode::View;
    int32_t containerType = AAX_eViewContainer_Type_HWND;
    void* nativeView = nullptr;
};

class Editor
{
public:
    // Creates the GUI object through the effect's GUI factory, queries it, initialises it with
    // `hostUnknown`, attaches the container, then wakes it once and asks its view size.
    static Status open(const EffectRecord& effect, IACFUnknown* hostUnknown, const EditorOptions& options,
                       std::unique_ptr<Editor>& out);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    ~Editor();

    Status timerWakeup();
    Status viewSize(AAX_Point& size);
    // Detaches the container, uninitialises and releases the GUI object. Closing twice does nothing.
    Status close();
    bool isOpen() const { return static_cast<bool>(guiObject); }

    AAX_IACFEffectGUI* gui() const { return guiObject.get(); }
    // Null unless the container mode is View.
    ViewContainer* viewContainer() const { return view.get(); }
    // The size and result of the view-size request made while opening.
    AAX_Point openingSize() const { return firstSize; }
    int32_t openingSizeResult() const { return firstSizeResult; }

private:
    Editor() = default;

    ComPtr<AAX_IACFEffectGUI> guiObject;
    ComPtr<ViewContainer> view;
    ComPtr<IACFUnknown> container; // what SetViewContainer was given
    bool attached = false;
    AAX_Point firstSize{0.0f, 0.0f};
    int32_t firstSizeResult = 0;
};

} // namespace aaxhost
