/*
 * Uses the control as a COM client does, through the module's class objects and interface
 * pointers, without opening a window. The tests cover identity and lifetime, the options of
 * IObjectSafety, access by name from scripts, and saving and loading through a property bag or a
 * stream. The module's unload answer shows whether anything is still held, and sAutoPlay, read
 * back after a load, shows whether that load changed the control.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestBag.h"
#include "control/CVarnelApp.h"
#include "control/VarnelCtrl.h"
#include "control/VarnelIds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/MemoryStream.h"

namespace varnel {
namespace {

// The control behind its identity; the caller keeps it alive.
VarnelCtrl* AsControl(const ComPtr<IUnknown>& control) {
  // Goes by way of IOleObject because static_cast needs a pointer to a base class of the control,
  // and the pointer returned for IUnknown need not be one that can be cast down.
  return static_cast<VarnelCtrl*>(control.As<IOleObject>(IID_IOleObject).Get());
}

class ControlObjectTest : public ::testing::Test {
 protected:
  // Makes the control as a container does, from the class object by CreateInstance. The checks are
  // EXPECT because ASSERT returns without a value and does not compile in a function that returns
  // one.
  ComPtr<IUnknown> MakeControl() {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(app.DllGetClassObject(CLSID_VarnelCtrl, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<IUnknown> control;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, control.PutVoid()), S_OK);
    return control;
  }
  CVarnelApp app{{}, "/m"};
};

TEST_F(ControlObjectTest, InterfacesShareOneObjectAndTheModuleUnloadsWhenAllAreGone) {
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
  ComPtr<IUnknown> control = MakeControl();
  EXPECT_EQ(app.DllCanUnloadNow(), S_FALSE);
  const IID interfaces[] = {IID_IOleObject,    IID_IOleWindow,           IID_IDispatch,
                            DIID__DVarnel,     IID_IPersistPropertyBag,  IID_IPersistStreamInit,
                            IID_IObjectSafety, IID_ISpecifyPropertyPages};
  for (const IID& iid : interfaces) {
    ComPtr<IUnknown> other = control.As<IUnknown>(iid);
    ASSERT_TRUE(other) << GuidToString(iid);
    // Every interface leads back to the same identity.
    EXPECT_EQ(other.As<IUnknown>(IID_IUnknown).Get(), control.Get()) << GuidToString(iid);
  }
  // Starts as a non-null value, so that the check below proves QueryInterface clears the pointer
  // when it refuses.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(control->QueryInterface(DIID__DVarnelEvents, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  ComPtr<IObjectSafety> safety = control.As<IObjectSafety>(IID_IObjectSafety);
  control.Reset();
  EXPECT_EQ(app.DllCanUnloadNow(), S_FALSE);  // the nested object holds the control
  safety.Reset();
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);

  ComPtr<IUnknown> unknownClass;
  EXPECT_EQ(app.DllGetClassObject(LIBID_VARNELLib, IID_IClassFactory, unknownClass.PutVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
  ComPtr<IClassFactory> page;
  ASSERT_EQ(app.DllGetClassObject(CLSID_VarnelPropPage, IID_IClassFactory, page.PutVoid()), S_OK);
  EXPECT_EQ(page->LockServer(true), S_OK);
  EXPECT_EQ(app.DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(page->LockServer(false), S_OK);
  // page is still held here, so a class object alone does not keep the module loaded; a lock or a
  // living object does.
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
}

TEST_F(ControlObjectTest, SafetyOptionsAnswerAsPromised) {
  ComPtr<IObjectSafety> safety = MakeControl().As<IObjectSafety>(IID_IObjectSafety);
  ASSERT_TRUE(safety);
  uint32_t supported = 0, enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, 3u);
  EXPECT_EQ(enabled, 3u);
  // Cleared so that the next checks cannot pass on the values of the first call: the options are
  // reported even for an interface that is refused.
  supported = enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IClassFactory, &supported, &enabled), E_NOINTERFACE);
  EXPECT_EQ(supported, 3u);
  EXPECT_EQ(enabled, 3u);

  // mask picks the option bits to set and enabled gives their values. With mask 3 and enabled 1,
  // bit 2 is asked to go off, which fails; with mask 0 nothing is asked, which succeeds.
  struct Case {
    const IID& iid;
    uint32_t mask, enabled;
    HRESULT expected;
  } cases[] = {
      {IID_IDispatch, 1, 1, S_OK},
      {IID_IDispatch, 3, 3, S_OK},
      {IID_IPersistPropertyBag, 2, 2, S_OK},
      {IID_IDispatch, 0, 0, S_OK},
      {IID_IDispatch, 1, 0, E_FAIL},  // switching a promise off
      {IID_IDispatch, 3, 1, E_FAIL},
      {IID_IDispatch, 4, 4, E_FAIL},  // an option the control does not know
      {IID_IClassFactory, 1, 1, E_NOINTERFACE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(c.iid, c.mask, c.enabled), c.expected)
        << GuidToString(c.iid) << " " << c.mask << " " << c.enabled;
}

TEST_F(ControlObjectTest, ScriptsReachTheOnePropertyByName) {
  ComPtr<IDispatch> dispatch = MakeControl().As<IDispatch>(IID_IDispatch);
  std::u16string_view names[] = {u"SAUTOPLAY"};
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(names, 1, &id), S_OK);
  EXPECT_EQ(id, 1);
  // Longer by two letters: the whole name has to match, although its case does not matter.
  names[0] = u"sAutoPlayer";
  EXPECT_EQ(dispatch->GetIDsOfNames(names, 1, &id), DISP_E_UNKNOWNNAME);

  const VARIANT text = VARIANT::String(u"AUTO");
  EXPECT_EQ(dispatch->Invoke(1, DISPATCH_PROPERTYPUT, &text, 1, nullptr), S_OK);
  VARIANT back;
  EXPECT_EQ(dispatch->Invoke(1, DISPATCH_PROPERTYGET, nullptr, 0, &back), S_OK);
  EXPECT_EQ(back.bstrVal, u"AUTO");
  const VARIANT number = VARIANT::Int(1);
  EXPECT_EQ(dispatch->Invoke(1, DISPATCH_PROPERTYPUT, &number, 1, nullptr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(dispatch->Invoke(2, DISPATCH_PROPERTYGET, nullptr, 0, &back), DISP_E_MEMBERNOTFOUND);
}

TEST_F(ControlObjectTest, PropertiesRoundTripThroughABagAndAStream) {
  ComPtr<IUnknown> control = MakeControl();
  ComPtr<IPersistPropertyBag> bagged = control.As<IPersistPropertyBag>(IID_IPersistPropertyBag);
  ComPtr<IPersistStreamInit> streamed = control.As<IPersistStreamInit>(IID_IPersistStreamInit);
  TestBag page;
  page.values = {{u"sAutoPlay", u"AUTO"}, {u"_ExtentX", u"16933"}, {u"_ExtentY", u"12700"}};
  ASSERT_EQ(bagged->Load(&page), S_OK);

  TestBag saved;
  ASSERT_EQ(bagged->Save(&saved, true, true), S_OK);
  // 65536 is 0x10000: major version 1 in the upper 16 bits and minor version 0 in the lower, the
  // form the stream's header uses too.
  EXPECT_EQ(saved.values.at(u"_Version"), u"65536");
  EXPECT_EQ(saved.values.at(u"sAutoPlay"), u"AUTO");
  EXPECT_EQ(saved.values.at(u"_ExtentX"), u"16933");

  ComPtr<MemoryStream> stream = ComPtr<MemoryStream>::Adopt(MemoryStream::Create());
  ASSERT_EQ(streamed->Save(stream.Get(), true), S_OK);
  uint64_t size = 0;
  streamed->GetSizeMax(&size);
  EXPECT_EQ(stream->Bytes().size(), size);

  ComPtr<IPersistStreamInit> other = MakeControl().As<IPersistStreamInit>(IID_IPersistStreamInit);
  // Saving left the position at the end; without this, Load would find nothing to read.
  stream->Rewind();
  ASSERT_EQ(other->Load(stream.Get()), S_OK);
  TestBag again;
  ASSERT_EQ(other.As<IPersistPropertyBag>(IID_IPersistPropertyBag)->Save(&again, true, true), S_OK);
  EXPECT_EQ(again.values, saved.values);

  // A page without the parameter leaves the property as it was.
  TestBag bare;
  ASSERT_EQ(bagged->Load(&bare), S_OK);
  EXPECT_EQ(AsControl(control)->AutoPlay(), u"AUTO");
  TestBag wrongKind;
  wrongKind.values = {{u"_ExtentX", u"wide"}};
  EXPECT_LT(bagged->Load(&wrongKind), 0);
}

// Builds a saved control by hand: four 32-bit numbers, 16 bytes in all, then the text with the low
// byte of each unit first. units is written as given and need not match text, and cut drops bytes
// from the end. With "AUTO" the whole stream has 16 + 8 = 24 bytes; a cut of 1 leaves 23, so the
// last unit is only half there.
std::string StreamOf(uint32_t version, uint32_t units, std::u16string_view text, size_t cut = 0) {
  std::string bytes(16, '\0');
  const uint32_t head[4] = {version, 100, 200, units};
  std::memcpy(bytes.data(), head, sizeof head);
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes.substr(0, bytes.size() - cut);
}

TEST_F(ControlObjectTest, HostileStreamsLeaveThePropertiesAlone) {
  ComPtr<IUnknown> control = MakeControl();
  ComPtr<IPersistStreamInit> streamed = control.As<IPersistStreamInit>(IID_IPersistStreamInit);
  VarnelCtrl* ctrl = AsControl(control);
  const VARIANT keep = VARIANT::String(u"kept");
  control.As<IDispatch>(IID_IDispatch)->Invoke(1, DISPATCH_PROPERTYPUT, &keep, 1, nullptr);

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short header", StreamOf(0x10000, 4, u"AUTO").substr(0, 10)},
      {"text cut short", StreamOf(0x10000, 4, u"AUTO", 1)},
      {"length beyond the stream", StreamOf(0x10000, 0xFFFFFFFF, u"AUTO")},
      {"length beyond the bound", StreamOf(0x10000, 32769, u"AUTO")},
      {"another major version", StreamOf(0x20000, 4, u"AUTO")},
  };
  // The old text must survive every failed load, so Load may change the control only once the
  // whole stream has been read and accepted.
  for (const Case& c : cases) {
    ComPtr<MemoryStream> stream = ComPtr<MemoryStream>::Adopt(MemoryStream::Create(c.bytes));
    EXPECT_EQ(streamed->Load(stream.Get()), E_FAIL) << c.what;
    EXPECT_EQ(ctrl->AutoPlay(), u"kept") << c.what;
  }
  // 0x10001 differs in the lower half alone, and such a version is still read; 0x20000 above
  // differs in the upper half and is refused.
  ComPtr<MemoryStream> minor = ComPtr<MemoryStream>::Adopt(MemoryStream::Create(StreamOf(0x10001, 4, u"AUTO")));
  EXPECT_EQ(streamed->Load(minor.Get()), S_OK);
  EXPECT_EQ(ctrl->AutoPlay(), u"AUTO");
}

}  // namespace
}  // namespace varnel
