#pragma once
// A WebView2 handler object (IUnknown and Invoke) around a C++ callable.

#include <windows.h>
#include <unknwn.h>

#include <functional>

namespace orbilo::shell {

template <class Interface, class Invoke = decltype(&Interface::Invoke)>
class com_handler;

template <class Interface, class Owner, class... Args>
class com_handler<Interface, HRESULT (STDMETHODCALLTYPE Owner::*)(Args...)> final : public Interface {
 public:
  com_handler(const GUID& iid, std::function<HRESULT(Args...)> call) : iid_(iid), call_(std::move(call)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return call_(args...); }

 private:
  const GUID iid_;
  std::function<HRESULT(Args...)> call_;
  LONG references_ = 1;
};

// A new handler holding one reference, which the caller gives up once WebView2 has its own.
template <class Interface, class Call>
Interface* make_handler(const GUID& iid, Call&& call) {
  return new com_handler<Interface>(iid, std::forward<Call>(call));
}

}  // namespace orbilo::shell
