// A UI Automation client, as a Windows screen reader is one: prints each element below the
// top-level window of the given title, one line each, "text NAME" for a text element and
// "CONTROL-TYPE-ID NAME" for any other, in UTF-8. Exits with 77 where the system's UI
// Automation lacks a call that it needs (Wine's is not complete), with 1 on any other failure.
// Usage: uia_names TITLE
#include <uiautomation.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace
{

int failed(const char *what, HRESULT result)
{
    std::fprintf(stderr, "uia_names: %s failed: 0x%08lx\n", what,
                 static_cast<unsigned long>(result));
    return result == E_NOTIMPL || result == REGDB_E_CLASSNOTREG ? 77 : 1;
}

std::string utf8(BSTR text)
{
    const int length = SysStringLen(text);
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), int(bytes.size()), nullptr,
                        nullptr);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: uia_names TITLE\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[1]);
    if (!window) {
        std::fprintf(stderr, "uia_names: no window titled %s\n", argv[1]);
        return 1;
    }
    // The process ends with main, which releases what is left.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation *automation = nullptr;
    HRESULT result = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IUIAutomation, reinterpret_cast<void **>(&automation));
    if (FAILED(result)) {
        return failed("CoCreateInstance(CUIAutomation)", result);
    }
    IUIAutomationElement *top = nullptr;
    if (FAILED(result = automation->ElementFromHandle(window, &top)) || !top) {
        return failed("ElementFromHandle", result);
    }
    IUIAutomationCondition *every = nullptr;
    if (FAILED(result = automation->CreateTrueCondition(&every))) {
        return failed("CreateTrueCondition", result);
    }
    IUIAutomationElementArray *elements = nullptr;
    if (FAILED(result = top->FindAll(TreeScope_Descendants, every, &elements)) || !elements) {
        return failed("FindAll", result);
    }
    int count = 0;
    elements->get_Length(&count);
    for (int i = 0; i < count; ++i) {
        IUIAutomationElement *element = nullptr;
        CONTROLTYPEID type = 0;
        BSTR name = nullptr;
        if (FAILED(result = elements->GetElement(i, &element)) ||
            FAILED(result = element->get_CurrentControlType(&type)) ||
            FAILED(result = element->get_CurrentName(&name))) {
            return failed("reading an element", result);
        }
        const std::string kind = type == UIA_TextControlTypeId ? "text" : std::to_string(type);
        std::printf("%s %s\n", kind.c_str(), utf8(name).c_str());
        SysFreeString(name);
        element->Release();
    }
    return 0;
}
