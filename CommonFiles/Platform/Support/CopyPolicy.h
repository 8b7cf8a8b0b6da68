// Copy and move policy of a class, stated once at the top of its declaration.
//
// VANTOR_NO_COPY_NO_MOVE(Class): the class owns resources that must be released exactly once
//   (node-tree, body, scene-object and engine classes): it can be neither copied nor moved.
// VANTOR_DEFAULT_COPY_AND_MOVE(Class): a value type; copies and moves are member-wise.
// VANTOR_NO_COPY_DEFAULT_MOVE(Class): one owner at a time; ownership moves with the object.
//
// A class that needs a duplicate of itself where the program asks for one offers an explicit,
// named deep copy (for example `DeepCopy()`), never an implicit copy that shares what it owns.
#pragma once

#define VANTOR_NO_COPY_NO_MOVE(Class)      \
  Class(const Class&) = delete;            \
  Class& operator=(const Class&) = delete; \
  Class(Class&&) = delete;                 \
  Class& operator=(Class&&) = delete

#define VANTOR_DEFAULT_COPY_AND_MOVE(Class) \
  Class(const Class&) = default;            \
  Class& operator=(const Class&) = default; \
  Class(Class&&) = default;                 \
  Class& operator=(Class&&) = default

#define VANTOR_NO_COPY_DEFAULT_MOVE(Class) \
  Class(const Class&) = delete;            \
  Class& operator=(const Class&) = delete; \
  Class(Class&&) = default;                \
  Class& operator=(Class&&) = default
