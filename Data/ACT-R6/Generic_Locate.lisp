;;; Locating model of the interface-use simulation: the virtual user finds one target box on the
;;; screen, looks at it, moves the mouse pointer onto it and clicks.
;;; Template: the cognitive model runner replaces line 215 (the target box) and line 274 (the
;;; user's parameters), counting from 1. Every other line is copied unchanged, so keep them where
;;; they are.
;;;
;;; The screen is a device of our own (no window system is needed): it holds boxes, tells the
;;; vision module where they are and what they look like, keeps the pointer position and notes
;;; the click. Coordinates are screen pixels, x to the right and y down, as the scenario gives
;;; them; the pointer and the eyes start at the top left corner.

(clear-all)

(defvar *locate-time* nil)
(defvar *clicked-box* nil)

;;; ---------------------------------------------------------------------------------------------
;;; The screen device
;;; ---------------------------------------------------------------------------------------------

;;; One box on the screen: its centre, colour, size, whether it is the one to find and the
;;; number of its sides (4 for a rectangle).
(defclass fake-box ()
  ((x :accessor x :initarg :x :initform 0)
   (y :accessor y :initarg :y :initform 0)
   (color :accessor color :initarg :color :initform 'black)
   (width :accessor width :initarg :width :initform 10)
   (height :accessor height :initarg :height :initform 10)
   (special :accessor special :initarg :special :initform nil)
   (sides :accessor sides :initarg :sides :initform 4)
   (loc :accessor loc :initform nil)))

;;; The screen: its boxes and the pointer.
(defclass box-screen ()
  ((subs :accessor subs :initform nil)
   (mouse-x :accessor mouse-x :initform 0)
   (mouse-y :accessor mouse-y :initform 0)
   (width :accessor screen-width :initarg :width :initform 1920)
   (height :accessor screen-height :initarg :height :initform 1080)))

;;; Whether a screen point lies on a box (its edges included).
(defun point-on-box-p (box px py)
  (and (<= (- (x box) (/ (width box) 2)) px (+ (x box) (/ (width box) 2)))
       (<= (- (y box) (/ (height box) 2)) py (+ (y box) (/ (height box) 2)))))

;;; The box under a screen point, or nil.
(defun box-at (device px py)
  (find-if (lambda (box) (point-on-box-p box px py)) (subs device)))

;;; The visual-location chunk of one box: where it is, its size and colour. The size is the
;;; box's area in degrees of visual angle, as the vision module expects.
(defun box-location (device box)
  (declare (ignore device))
  (car (define-chunks-fct
         `((isa visual-location
            screen-x ,(x box)
            screen-y ,(y box)
            kind box
            color ,(color box)
            value ,(if (special box) 'target 'distractor)
            width ,(width box)
            height ,(height box)
            size ,(* (pm-pixels-to-angle (width box)) (pm-pixels-to-angle (height box))))))))

;;; The vision module asks the device for the locations of everything on the screen.
(defmethod build-vis-locs-for ((device box-screen) vis-mod)
  (declare (ignore vis-mod))
  (mapcar (lambda (box)
            (setf (loc box) (box-location device box))
            (loc box))
          (subs device)))

;;; The vision module asks what stands at an attended location.
(defmethod vis-loc-to-obj ((device box-screen) vis-loc)
  (let ((box (find vis-loc (subs device) :key #'loc)))
    (when box
      (car (define-chunks-fct
             `((isa visual-object
                value ,(if (special box) 'target 'distractor)
                color ,(color box)
                width ,(width box)
                height ,(height box)
                screen-pos ,vis-loc)))))))

;;; The motor module moves the pointer.
(defmethod device-move-cursor-to ((device box-screen) loc)
  (setf (mouse-x device) (round (px loc))
        (mouse-y device) (round (py loc))))

;;; The motor module asks where the pointer is.
(defmethod get-mouse-coordinates ((device box-screen))
  (vector (mouse-x device) (mouse-y device)))

;;; A click: the box under the pointer is noted and the time taken.
(defmethod device-handle-click ((device box-screen))
  (setf *clicked-box* (box-at device (mouse-x device) (mouse-y device)))
  (when (and *clicked-box* (special *clicked-box*))
    (setf *locate-time* (mp-time))))

;;; Keys are not used by this model.
(defmethod device-handle-keypress ((device box-screen) key)
  (declare (ignore key))
  nil)

;;; The pointer is not drawn.
(defmethod device-update-attended-loc ((device box-screen) xyloc)
  (declare (ignore xyloc))
  nil)

;;; Speech is not used by this model.
(defmethod device-speak-string ((device box-screen) string)
  (declare (ignore string))
  nil)

;;; The pointer moves only through the motor module.
(defmethod cursor-to-vis-loc ((device box-screen))
  nil)

;;; How many pixels make a degree of visual angle on this screen: the architecture's defaults
;;; of 72 pixels per inch seen from 15 inches.
(defmethod get-pixels-per-degree ((device box-screen))
  (* 72 15 (tan (/ pi 180))))

;;; ---------------------------------------------------------------------------------------------
;;; Helpers of the experiment
;;; ---------------------------------------------------------------------------------------------

;;; The x and y of a location chunk.
(defun px (loc) (chunk-slot-value-fct loc 'screen-x))
(defun py (loc) (chunk-slot-value-fct loc 'screen-y))

;;; The pointer starts at the top left corner of the screen.
(defun reset-pointer (device)
  (setf (mouse-x device) 0
        (mouse-y device) 0))

;;; Forgets the boxes of an earlier run.
(defun clear-boxes (device)
  (setf (subs device) nil))

;;; The number of boxes on the screen.
(defun box-count (device)
  (length (subs device)))

;;; The box to find, or nil.
(defun target-box (device)
  (find-if #'special (subs device)))

;;; Whether the click hit the box to find.
(defun target-clicked-p ()
  (and *clicked-box* (special *clicked-box*)))

;;; The distance in pixels from the pointer to the centre of the box to find.
(defun distance-to-target (device)
  (let ((box (target-box device)))
    (if box
        (sqrt (+ (expt (- (x box) (mouse-x device)) 2)
                 (expt (- (y box) (mouse-y device)) 2)))
        0)))

;;; Writes a line about the run to the trace when tracing is on.
(defun report-run (device)
  (model-output "boxes ~d, pointer at ~d ~d, target clicked ~a"
                (box-count device) (mouse-x device) (mouse-y device) (target-clicked-p)))

;;; ---------------------------------------------------------------------------------------------
;;; The experiment
;;; ---------------------------------------------------------------------------------------------

;;; The screen of the last run.
(defvar *screen* nil)

;;; Makes a screen, puts the boxes on it and installs it as the model's device.
(defun make-screen ()
  (let ((device (make-instance 'box-screen)))
    (reset-pointer device)
    (clear-boxes device)
    device))

;;; The boxes of this run. The generated block below pushes the target box onto the screen's
;;; list of boxes: a box at the target's centre with the target's width and height, marked
;;; as the one to find. Keep the generated line where it is.
;;;
;;; A box is pushed as
;;;   (push (make-instance 'fake-box :x X :y Y :color 'black :width W :height H
;;;                        :special nil :sides 4)
;;;         (subs device))
;;; and the function then marks the last box pushed as the target.
;;;
;;; The target's values are pixels of the screen the scenario was recorded on.
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
(defun place-boxes (device)
;;; @@ TARGET: replaced by the generated target box @@
  (setf (special (first (subs device))) t)
  device)

;;; Runs the model until it has clicked the target and returns the time it took in seconds.
(defun do-experiment ()
  (reset)
  (setf *locate-time* nil
        *clicked-box* nil)
  (let ((device (place-boxes (make-screen))))
    (setf *screen* device)
    (install-device device)
    (proc-display)
    (run 60)
    (report-run device)
    *locate-time*))

;;; ---------------------------------------------------------------------------------------------
;;; The model
;;; ---------------------------------------------------------------------------------------------

(define-model locate-target-model

;;; The goal moves through the steps of one pointing action.
(chunk-type locate-target state)
(chunk-type box value color width height)

(add-dm (find isa chunk) (attend isa chunk) (move isa chunk) (click isa chunk)
        (done isa chunk) (target isa chunk) (distractor isa chunk) (box isa chunk)
        (goal isa locate-target state find))

;;; Timing parameters: the architecture's defaults with the user's own values where the user
;;; model gives them. The generated block writes every row, one parameter and its value per
;;; line; where a name stands twice the first row holds the user's value.
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
;;;
(sgp :esc t :v nil :trace-detail low :needs-mouse t
;;; @@ PARAMETERS: replaced by the generated parameter rows @@
 )

;;; Find the target among the boxes by its value.
(p find-target
   =goal> isa locate-target state find
==>
   +visual-location> isa visual-location kind box value target
   =goal> state attend)

;;; Look at it.
(p attend-target
   =goal> isa locate-target state attend
   =visual-location> isa visual-location
   ?visual> state free
==>
   +visual> isa move-attention screen-pos =visual-location
   =goal> state move)

;;; Move the pointer onto it.
(p move-to-target
   =goal> isa locate-target state move
   =visual> isa visual-object screen-pos =loc
   ?manual> state free
==>
   +manual> isa move-cursor loc =loc
   =goal> state click)

;;; Click it.
(p click-target
   =goal> isa locate-target state click
   ?manual> state free
==>
   +manual> isa click-mouse
   =goal> state done)

(goal-focus goal)
)
