// Lists of objects. TRnObjectList only refers to its objects; TRnOwnedObjectList
// owns them and frees them when they leave the list or the list goes away.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace kv {

// Raises the list's index error, "List index out of bounds (%d)".
[[noreturn]] void RnListIndexError(int index);

template <class T> class TRnObjectList {
public:
    TRnObjectList() = default;
    TRnObjectList(const TRnObjectList&) = delete;
    TRnObjectList& operator=(const TRnObjectList&) = delete;
    virtual ~TRnObjectList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }

    T* Items(int index) const {
        CheckIndex(index);
        return FItems[static_cast<size_t>(index)];
    }

    int IndexOf(const T* item) const {
        for (size_t i = 0; i < FItems.size(); ++i) {
            if (FItems[i] == item)
                return static_cast<int>(i);
        }
        return -1;
    }

    int Add(T* item) {
        FItems.push_back(item);
        return Count() - 1;
    }

    // Takes the item out of the list; the caller decides what becomes of it.
    T* Extract(int index) {
        T* item = Items(index);
        FItems.erase(FItems.begin() + index);
        return item;
    }

    virtual void Delete(int index) { Extract(index); }

    virtual void Clear() { FItems.clear(); }

protected:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count())
            RnListIndexError(index);
    }

    std::vector<T*> FItems;
};

template <class T> class TRnOwnedObjectList : public TRnObjectList<T> {
public:
    TRnOwnedObjectList() = default;
    ~TRnOwnedObjectList() override { Clear(); }

    // The list owns the object from here on, also when growing the list fails.
    int Add(std::unique_ptr<T> item) {
        this->FItems.push_back(nullptr);
        this->FItems.back() = item.release();
        return this->Count() - 1;
    }

    void Delete(int index) override { delete this->Extract(index); }

    // Frees every object once, in index order, then empties the list.
    void Clear() override {
        for (int i = 0; i < this->Count(); ++i)
            FreeItem(i);
        this->FItems.clear();
    }

private:
    void FreeItem(int index) {
        T*& item = this->FItems[static_cast<size_t>(index)];
        delete item;
        item = nullptr;
    }
};

} // namespace kv
