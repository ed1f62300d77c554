// The host reaches plug-in and host objects by vtable position and reads their records by
// offset, so both are pinned here: reordering a declaration or changing a field fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Unit_DataSet.h"
#include "Unit_ExportDesc.h"
#include "Unit_ImportParams.h"
#include "Unit_PluginExport.h"
#include "Unit_PluginImport.h"
#include "Unit_PluginTypes.h"
#include "Unit_TD4ParamList.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Records and tags.

static_assert(offsetof(QorVariant, vt) == 0);
// The value members all start at offset 8, so they overlay one another as in a union.
static_assert(offsetof(QorVariant, intVal) == 8);
static_assert(offsetof(QorVariant, byteVal) == 8);
static_assert(offsetof(QorVariant, boolVal) == 8);
static_assert(offsetof(QorVariant, strVal) == 8);
// A two-byte boolean, so the host reads a 16-bit word at offset 8.
static_assert(sizeof(QorVariant::boolVal) == 2);

// The OLE VARIANT type codes.
static_assert(qvtEmpty == 0 && qvtNull == 1 && qvtInteger == 3 && qvtDouble == 5);
// The tag values are compared against numbers the host writes, so each one is pinned.
static_assert(qvtDate == 7 && qvtString == 8 && qvtBoolean == 11 && qvtByte == 17);
// The tag is a 16-bit field; a wider enum would move every member after it.
static_assert(sizeof(QorVarType) == 2);

// The host's field map is an array: its stride is part of the record.
static_assert(sizeof(TFieldMapEntry) == 2 * sizeof(void*));
// Pins the total size as well as the offsets, because the host may allocate or copy the whole
// record.
static_assert(sizeof(TImportParams) == 16 + 3 * sizeof(QorVariant) + 2 * sizeof(void*));
static_assert(offsetof(TImportParams, Reserved) == 0);
// The column name is the first thing the host reads from each column record.
static_assert(offsetof(TExportColumn, ColumnName) == 0);

// Callbacks are method pointers: code first, then the receiver.
template <typename Event>
constexpr bool IsMethodPointer() {
  // Two words, code then receiver: the layout of the host's method pointers, which the plug-in
  // calls with the receiver as the first argument.
  return sizeof(Event) == 2 * sizeof(void*) && offsetof(Event, code) == 0 &&
         offsetof(Event, data) == sizeof(void*);
}
// Each callback type the plug-in accepts must keep the two-word layout, or the host passes a
// receiver the plug-in reads as code.
static_assert(IsMethodPointer<TPluginProgressEvent>());
static_assert(IsMethodPointer<TPluginMessageEvent>());
static_assert(IsMethodPointer<TPluginNotifyEvent>());

// QorBStrAlloc(u"abc", 3) yields 3 UTF-16 units, so the prefix holds 3 * 2 = 6 bytes, not the
// character count.
TEST(ContractText, AnsweredStringCarriesItsByteLengthAndATerminator) {
  QorBStr text = QorBStrAlloc(u"abc", 3);
  ASSERT_NE(text, nullptr);
  uint32_t bytes;
  // The byte length sits in the four bytes before the returned pointer; memcpy reads it without an
  // unaligned or aliased load.
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - 4, 4);
  EXPECT_EQ(bytes, 6u);
  EXPECT_EQ(text[3], u'\0');
  EXPECT_EQ(QorBStrLength(text), 3u);

  // Assigning zero characters frees the text and leaves null, and QorBStrLength treats null as
  // length 0.
  QorBStrAssign(&text, u"", 0);
  EXPECT_EQ(text, nullptr) << "the empty text is the null string";
  EXPECT_EQ(QorBStrLength(text), 0u);
}

// ---------------------------------------------------------------------------------------------
// Vtable positions.

#if (defined(__GNUC__) || defined(__clang__)) && !defined(_MSC_VER) && !defined(__arm__) && \
    !defined(__aarch64__)
// Under the Itanium C++ ABI a pointer to a virtual member function holds 1 + the byte offset
// of its entry in the vtable, followed by the this-adjustment.
template <typename MemberFunction>
size_t VtableSlot(MemberFunction function) {
  // The two words of an Itanium member function pointer: the code value and the this-adjustment.
  struct Representation {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  };
  // Fails the build if this compiler stores member function pointers in some other shape.
  static_assert(sizeof(MemberFunction) == sizeof(Representation));
  Representation r;
  std::memcpy(&r, &function, sizeof r);
  // A non-virtual member gives a real code address, which is aligned, so its remainder is 0 rather
  // than 1.
  EXPECT_EQ(r.pointer % sizeof(void*), 1u) << "not a virtual member function";
  // Example on a 64-bit build: a pointer value of 25 passes the check (25 % 8 == 1) and gives slot
  // (25 - 1) / 8 = 3.
  return (r.pointer - 1) / sizeof(void*);
}

// One expected operation: the host's 1-based position and the slot read from the compiled class.
struct Operation {
  const char* name;
  int position;  // 1-based, as the host counts
  // The 0-based vtable slot, computed when the Operation is built.
  size_t slot;
};

// Stringizes the name for failure messages and takes the member's slot at the point of use.
#define OPERATION(Class, Name, Position)      \
  Operation {                                 \
#Name, Position, VtableSlot(&Class::Name) \
  }

// Positions count from the first operation. A virtual destructor takes the first two entries
// under this ABI (complete and deleting), so the plug-in classes' operations start at slot 2;
// the host's classes have no virtual destructor.
void ExpectPositions(const std::vector<Operation>& operations, size_t firstSlot) {
  // Expected slot is firstSlot + position - 1; for example, TPlugin::GetKey at position 3 after
  // the two destructor entries must sit at slot 2 + 3 - 1 = 4.
  for (const Operation& op : operations)
    EXPECT_EQ(op.slot, firstSlot + static_cast<size_t>(op.position) - 1)
        << op.name << " is not at position " << op.position;
}

// The two slots of TPlugin's virtual destructor, which every plug-in class inherits.
constexpr size_t kAfterVirtualDestructor = 2;

TEST(ContractPositions, PluginRoot) {
  ExpectPositions({OPERATION(TPlugin, SetOnProgress, 1), OPERATION(TPlugin, SetOnMessage, 2),
                   OPERATION(TPlugin, GetKey, 3), OPERATION(TPlugin, GetCaption, 4),
                   OPERATION(TPlugin, GetName, 5), OPERATION(TPlugin, GetDescription, 6),
                   OPERATION(TPlugin, GetId, 7), OPERATION(TPlugin, GetReservedValue, 8),
                   OPERATION(TPlugin, GetErrorText, 9), OPERATION(TPlugin, ReservedNotify, 10),
                   OPERATION(TPlugin, IsKey, 11)},
                  kAfterVirtualDestructor);
}

// IsKey is listed again at 11 so that a gap between the root's last operation and the import
// operations (12 to 20) fails the test.
TEST(ContractPositions, ImportPluginAppendsNineOperations) {
  ExpectPositions(
      {OPERATION(TPluginImport, IsKey, 11), OPERATION(TPluginImport, GetFieldCount, 12),
       OPERATION(TPluginImport, GetValueCount, 13), OPERATION(TPluginImport, GetRecordCount, 14),
       OPERATION(TPluginImport, GetReservedImportValue, 15),
       OPERATION(TPluginImport, GetDefaultParams, 16), OPERATION(TPluginImport, GetFieldMap, 17),
       OPERATION(TPluginImport, OpenSource, 18), OPERATION(TPluginImport, ReadRecord, 19),
       OPERATION(TPluginImport, ReservedImportNotify, 20)},
      kAfterVirtualDestructor);
}

// The Unused entries hold their positions; removing one would shift every later operation, such as
// Execute at 31.
TEST(ContractPositions, ExportPluginAppendsTwentyTwoOperations) {
  ExpectPositions({OPERATION(TPluginExport, IsKey, 11),
                   OPERATION(TPluginExport, Unused1, 12),
                   OPERATION(TPluginExport, Unused2, 13),
                   OPERATION(TPluginExport, Unused3, 14),
                   OPERATION(TPluginExport, Unused4, 15),
                   OPERATION(TPluginExport, GetTotalCount, 16),
                   OPERATION(TPluginExport, GetInsertedCount, 17),
                   OPERATION(TPluginExport, GetUpdatedCount, 18),
                   OPERATION(TPluginExport, GetSkippedCount, 19),
                   OPERATION(TPluginExport, GetExportDesc, 20),
                   OPERATION(TPluginExport, GetOutputFileName, 21),
                   OPERATION(TPluginExport, SetExportDesc, 22),
                   OPERATION(TPluginExport, SetOnEditorClosed, 23),
                   OPERATION(TPluginExport, SetOnExportStarted, 24),
                   OPERATION(TPluginExport, SetOnExportFinished, 25),
                   OPERATION(TPluginExport, Unused5, 26),
                   OPERATION(TPluginExport, Unused6, 27),
                   OPERATION(TPluginExport, Unused7, 28),
                   OPERATION(TPluginExport, Unused8, 29),
                   OPERATION(TPluginExport, Unused9, 30),
                   OPERATION(TPluginExport, Execute, 31),
                   OPERATION(TPluginExport, Unused10, 32),
                   OPERATION(TPluginExport, CreateEditor, 33)},
                  kAfterVirtualDestructor);
}

// Host classes start at slot 0 because they declare no virtual destructor, as the static_asserts
// at the end require.
TEST(ContractPositions, HostParameterList) {
  ExpectPositions({OPERATION(TD4ParamList, Unused1, 1), OPERATION(TD4ParamList, SetValue, 2),
                   OPERATION(TD4ParamList, Unused3, 3), OPERATION(TD4ParamList, Unused4, 4),
                   OPERATION(TD4ParamList, GetValue, 5)},
                  0);
}

TEST(ContractPositions, HostExportDescription) {
  ExpectPositions(
      {OPERATION(TExportDesc, SetName, 1),         OPERATION(TExportDesc, SetPluginId, 2),
       OPERATION(TExportDesc, SetFolder, 3),       OPERATION(TExportDesc, SetFileName, 4),
       OPERATION(TExportDesc, SetDescription, 5),  OPERATION(TExportDesc, SetFirstSwitch, 6),
       OPERATION(TExportDesc, SetSecondSwitch, 7), OPERATION(TExportDesc, SetNumericSetting, 8),
       OPERATION(TExportDesc, SetTimeRange, 9),    OPERATION(TExportDesc, SetDateFrom, 10),
       OPERATION(TExportDesc, SetDateTo, 11),      OPERATION(TExportDesc, Unused12, 12),
       OPERATION(TExportDesc, Unused13, 13),       OPERATION(TExportDesc, Unused14, 14),
       OPERATION(TExportDesc, Unused15, 15),       OPERATION(TExportDesc, GetName, 16),
       OPERATION(TExportDesc, Unused17, 17),       OPERATION(TExportDesc, GetFolder, 18),
       OPERATION(TExportDesc, GetFileName, 19),    OPERATION(TExportDesc, GetDescription, 20),
       OPERATION(TExportDesc, Unused21, 21),       OPERATION(TExportDesc, Unused22, 22),
       OPERATION(TExportDesc, Unused23, 23),       OPERATION(TExportDesc, GetTimeRange, 24),
       OPERATION(TExportDesc, GetDateFrom, 25),    OPERATION(TExportDesc, GetDateTo, 26),
       OPERATION(TExportDesc, Unused27, 27),       OPERATION(TExportDesc, Unused28, 28),
       OPERATION(TExportDesc, Unused29, 29),       OPERATION(TExportDesc, Unused30, 30),
       OPERATION(TExportDesc, Unused31, 31),       OPERATION(TExportDesc, GetColumns, 32),
       OPERATION(TExportDesc, Unused33, 33),       OPERATION(TExportDesc, GetParams, 34),
       OPERATION(TExportDesc, Unused35, 35),       OPERATION(TExportDesc, Unused36, 36),
       OPERATION(TExportDesc, Save, 37),           OPERATION(TExportDesc, SaveAsNew, 38),
       OPERATION(TExportDesc, Delete, 39),         OPERATION(TExportDesc, GetDataSet, 40)},
      0);
}

// Three small host classes share one test; each list is checked on its own from slot 0.
TEST(ContractPositions, HostColumnListDataSetAndField) {
  ExpectPositions(
      {OPERATION(TExportColumnList, SetCount, 1), OPERATION(TExportColumnList, GetCount, 2),
       OPERATION(TExportColumnList, GetItem, 3)},
      0);
  ExpectPositions(
      {OPERATION(TDataSet, Open, 1), OPERATION(TDataSet, FindField, 2),
       OPERATION(TDataSet, First, 3), OPERATION(TDataSet, Next, 4), OPERATION(TDataSet, GetEof, 5),
       OPERATION(TDataSet, GetRecNo, 6), OPERATION(TDataSet, GetRecordCount, 7)},
      0);
  ExpectPositions({OPERATION(TField, GetValue, 1)}, 0);
}

#undef OPERATION
#else
// Other ABIs encode member function pointers differently, so the slots cannot be read there; the
// layout asserts above still apply.
TEST(ContractPositions, NeedItaniumMemberFunctionPointers) {
  GTEST_SKIP() << "vtable positions are read from Itanium ABI member function pointers";
}
#endif

// The host's objects are never destroyed by the library: no virtual destructor may take a slot.
static_assert(!std::has_virtual_destructor_v<TD4ParamList>);
static_assert(!std::has_virtual_destructor_v<TExportDesc>);
static_assert(!std::has_virtual_destructor_v<TExportColumnList>);
static_assert(!std::has_virtual_destructor_v<TDataSet>);
static_assert(!std::has_virtual_destructor_v<TField>);
// The plug-in root must have a virtual destructor, which is what kAfterVirtualDestructor counts
// on.
static_assert(std::has_virtual_destructor_v<TPlugin>);

}  // namespace
