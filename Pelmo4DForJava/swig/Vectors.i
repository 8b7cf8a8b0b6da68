// The growable lists that engine operations fill or read. Each Java list class has the same
// eleven wrappers: two constructors, the destructor, size, capacity, reserve, isEmpty, clear, add,
// get and set. get and set test the index and raise IndexOutOfBoundsException "vector index out
// of range"; a Vect3 list hands out handles of its elements inside the list.

%{
#include <vector>
%}

namespace std {

template <class T>
class vector {
 public:
  // Sizes and capacities cross as the whole Java long: size_t has 64 bits here, as handles do.
  typedef size_t size_type;
  typedef T value_type;
  typedef const value_type& const_reference;
  vector();
  vector(size_type n);
  size_type size() const;
  size_type capacity() const;
  void reserve(size_type n);
  %rename(isEmpty) empty;
  bool empty() const;
  void clear();
  %rename(add) push_back;
  void push_back(const value_type& x);
  %extend {
    const_reference get(int i) {
      if (i < 0 || i >= static_cast<int>($self->size()))
        throw std::out_of_range("vector index out of range");
      return (*$self)[i];
    }
    void set(int i, const value_type& x) {
      if (i < 0 || i >= static_cast<int>($self->size()))
        throw std::out_of_range("vector index out of range");
      (*$self)[i] = x;
    }
  }
};

}  // namespace std

%template(StringVector) std::vector<std::string>;
%template(FloatVector) std::vector<float>;
%template(Vect3Vector) std::vector<Pelmo::Vect3>;
%template(SceneObjectVector) std::vector<Pelmo::SceneObject*>;
%template(CameraObjectVector) std::vector<Pelmo::CameraObject*>;
%template(LightObjectVector) std::vector<Pelmo::LightObject*>;
%template(PathObjectVector) std::vector<Pelmo::PathObject*>;
%template(AnimatedObjectVector) std::vector<Pelmo::AnimatedObject*>;
