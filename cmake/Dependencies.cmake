# Every Debian library the suite uses, found once here. Targets link what they need.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(ODE REQUIRED IMPORTED_TARGET ode)                 # PkgConfig::ODE (double precision)
find_package(OpenSceneGraph 3.6 REQUIRED COMPONENTS osgDB osgViewer osgGA osgUtil osgText osgManipulator osgFX osgSim)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(XercesC 3.2 REQUIRED)                                   # XercesC::XercesC
pkg_check_modules(CAL3D REQUIRED IMPORTED_TARGET cal3d)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)           # WAV files of the senses tool
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)     # the senses tool's resampling
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)           # the host's reports packed as .zst
find_package(Boost 1.74 REQUIRED COMPONENTS thread date_time graph filesystem serialization system)
find_package(ompl REQUIRED)                                          # OMPL_INCLUDE_DIRS / OMPL_LIBRARIES

# OpenCV from the component packages (no OpenCVConfig.cmake without libopencv-dev).
add_library(vantor_opencv INTERFACE)
target_include_directories(vantor_opencv SYSTEM INTERFACE /usr/include/opencv4)
target_link_libraries(vantor_opencv INTERFACE opencv_core opencv_imgproc opencv_imgcodecs opencv_highgui)

add_library(vantor_osg INTERFACE)
target_include_directories(vantor_osg SYSTEM INTERFACE ${OPENSCENEGRAPH_INCLUDE_DIRS})
target_link_libraries(vantor_osg INTERFACE ${OPENSCENEGRAPH_LIBRARIES} OpenThreads OpenGL::GL)

add_library(vantor_ompl INTERFACE)
target_include_directories(vantor_ompl SYSTEM INTERFACE ${OMPL_INCLUDE_DIRS})
target_link_libraries(vantor_ompl INTERFACE ${OMPL_LIBRARIES} Boost::filesystem Boost::serialization Boost::system)

find_package(OGRE 1.12 REQUIRED COMPONENTS Overlay RTShaderSystem)  # OgreMain OgreOverlay OgreRTShaderSystem
find_package(OpenAL REQUIRED)                                        # OpenAL::OpenAL
pkg_check_modules(ALUT REQUIRED IMPORTED_TARGET freealut)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
find_package(X11 REQUIRED)                                           # X11::X11 X11::Xtst

# Found when first used by a deliverable (wxWidgets, Qt 5, speech libraries, JNI):
# see the CMakeLists.txt of the editor, the modality tools and the Java binding.

find_package(GTest REQUIRED)

# The benchmark programs are built by default (not run by CTest); KDL is the IK benchmarks' peer.
option(VANTOR_BUILD_BENCHMARKS
       "Build the benchmark programs (needs Google Benchmark, and KDL for the IK benchmarks)" ON)
if(VANTOR_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  pkg_check_modules(OROCOS_KDL REQUIRED IMPORTED_TARGET orocos-kdl)
endif()
